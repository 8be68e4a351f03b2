#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One picture of a Windows icon file: square ARGB pixels, top row first, alpha 0
// transparent. `png`, when not empty, is the same picture encoded as PNG, which the file
// then carries instead of a bitmap (Windows wants that for 256 px, where a bitmap would
// be four times the size).
struct IcoImage {
  int size = 0;
  std::vector<std::uint32_t> argb;
  std::string png;
};

// The bytes of an .ico file holding `images` in the given order. Bitmaps are 32-bit BGRA,
// bottom row first, with the 1-bit mask that older readers use to tell transparent pixels.
std::string IcoFileBytes(const std::vector<IcoImage>& images);
