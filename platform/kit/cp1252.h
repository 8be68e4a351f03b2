#pragma once
#include <string>
#include <string_view>

// The game's strings are 8-bit Windows-1252 (the banner's © is byte 169).
// Appends one such byte to `out` as UTF-8.
void AppendCp1252AsUtf8(std::string& out, unsigned char byte);
std::string Cp1252ToUtf8(std::string_view bytes);
