#pragma once
#include <string>

struct BackBuffer;

// Writes the back buffer as a player would see it, as a 24-bit RGB PNG. False (with a
// reason) when the file cannot be written.
bool WritePngShot(const BackBuffer& screen, const std::string& path, std::string& error);
