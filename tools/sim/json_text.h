#pragma once
#include <string>
#include <string_view>

// The game's 8-bit Windows-1252 text as a JSON string literal (UTF-8, quotes included).
std::string JsonStringFromCp1252(std::string_view bytes);
