// Scaling the icon by whole blocks, left and right halves mirror images of each other.
#include "block_scale.h"

#include <algorithm>

int BlockSource(int o, int srcSize, int outSize) {
  // The left half rounds down, the right half is its mirror image.
  if (o < outSize / 2) return o * srcSize / outSize;
  // The distance from the right edge goes through the same round-down, then counts back from the
  // last source pixel. For 48 from 32, outputs 0, 1, 2 show 0, 0, 1 and outputs 47, 46, 45 show
  // 31, 31, 30.
  return srcSize - 1 - (outSize - 1 - o) * srcSize / outSize;
}

std::vector<std::uint32_t> BlockScale(const std::uint32_t* src, int srcSize, int outSize) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(outSize) * outSize);
  for (int y = 0; y < outSize; ++y) {
    // Rows use the same mapping as columns, so top-bottom symmetry survives too.
    const int sy = BlockSource(y, srcSize, outSize);
    for (int x = 0; x < outSize; ++x) {
      out[static_cast<std::size_t>(y) * outSize + x] =
          src[static_cast<std::size_t>(sy) * srcSize + BlockSource(x, srcSize, outSize)];
    }
  }
  return out;
}

namespace {
constexpr std::uint32_t kOpaqueAlpha = 0xFF000000;

// `over` (ARGB) over the opaque `under` (0xRRGGBB), channel by channel.
std::uint32_t Over(std::uint32_t over, std::uint32_t under) {
  const std::uint32_t a = over >> 24;
  std::uint32_t out = kOpaqueAlpha;
  for (const int shift : {0, 8, 16}) {
    const std::uint32_t c = (over >> shift) & 0xFF;
    const std::uint32_t u = (under >> shift) & 0xFF;
    // Adding 127 rounds to nearest. The quotient never exceeds 255, so no channel spills into the
    // next.
    out |= ((c * a + u * (255 - a) + 127) / 255) << shift;
  }
  return out;
}
}  // namespace

std::vector<std::uint32_t> OpaqueTile(const std::uint32_t* src, int srcSize, int outSize,
                                      int sharePercent, std::uint32_t background) {
  // Division drops partial blocks: 180 at 60 percent from 32 gives 108 / 32 = 3 blocks, 96 across.
  // The inner max keeps clamp's upper bound from falling below its lower one, which std::clamp
  // requires.
  const int blocks = std::clamp(outSize * sharePercent / 100 / srcSize, 1, std::max(1, outSize / srcSize));
  const int side = blocks * srcSize;
  const std::vector<std::uint32_t> big = BlockScale(src, srcSize, side);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(outSize) * outSize,
                                 kOpaqueAlpha | (background & 0xFFFFFF));
  // An odd remainder leaves the extra pixel at the right and bottom.
  const int at = (outSize - side) / 2;
  if (at < 0) return out;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      auto& o = out[static_cast<std::size_t>(at + y) * outSize + at + x];
      o = Over(big[static_cast<std::size_t>(y) * side + x], o);
    }
  }
  return out;
}
