#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "picture.h"

// How one picture is laid out as a file; the fields differ a little between the pictures.
struct BmpForm {
  std::int32_t pixelsPerMetre = 2834;
  std::uint32_t imageSizeField = 0;
  int trailingZeroBytes = 2;
  // Value of padding byte `i` at the end of stored row `row` (0 = bottom); null means zeros.
  std::function<std::uint8_t(int row, int i)> padding;
};

int BmpRowBytes(int width);
std::vector<std::uint8_t> EncodeBmp(const Picture& p, const BmpForm& form);
