#pragma once
#include <cstdint>
#include <string>

// Writes 8-bit RGB (3 bytes a pixel) or RGBA (4 bytes) pixels, rows top first and tightly
// packed, as a PNG file. False, with the reason in `error`, when the file cannot be written.
bool WritePngFile(const std::string& path, int width, int height, int channels,
                  const std::uint8_t* pixels, std::string& error);
