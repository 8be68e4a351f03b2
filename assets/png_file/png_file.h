#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGB (3 bytes a pixel) or RGBA (4 bytes) pixels, rows top first and tightly
// packed, as a PNG file. False, with the reason in `error`, when the file cannot be written.
bool WritePngFile(const std::string& path, int width, int height, int channels,
                  const std::uint8_t* pixels, std::string& error);

// 8-bit RGB pixels, rows top first and tightly packed.
struct RgbPicture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgb;

  std::uint8_t* At(unsigned x, unsigned y) { return &rgb[(std::size_t{y} * width + x) * 3]; }
  const std::uint8_t* At(unsigned x, unsigned y) const {
    return &rgb[(std::size_t{y} * width + x) * 3];
  }
};

// Reads a PNG file of any colour type as 8-bit RGB. False when it cannot be read.
bool ReadPngFile(const std::string& path, RgbPicture& picture);
