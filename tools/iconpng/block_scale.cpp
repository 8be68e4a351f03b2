// Scaling the icon by whole blocks, left and right halves mirror images of each other.
#include "block_scale.h"

int BlockSource(int o, int srcSize, int outSize) {
  // The left half rounds down, the right half is its mirror image.
  if (o < outSize / 2) return o * srcSize / outSize;
  return srcSize - 1 - (outSize - 1 - o) * srcSize / outSize;
}

std::vector<std::uint32_t> BlockScale(const std::uint32_t* src, int srcSize, int outSize) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(outSize) * outSize);
  for (int y = 0; y < outSize; ++y) {
    const int sy = BlockSource(y, srcSize, outSize);
    for (int x = 0; x < outSize; ++x) {
      out[static_cast<std::size_t>(y) * outSize + x] =
          src[static_cast<std::size_t>(sy) * srcSize + BlockSource(x, srcSize, outSize)];
    }
  }
  return out;
}
