// The icon scaled by whole blocks, and the opaque tile the web app's icons are made from.
#include "tools/iconpng/block_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Opaque red, transparent, half-covering green, opaque blue.
const std::uint32_t kSource[] = {0xFFFF0000, 0x00FFFFFF, 0x8000FF00, 0xFF0000FF};
constexpr int kSourceSize = 2;
constexpr std::uint32_t kBackground = 0x101820;

struct Tile {
  int outSize;
  int share;
  int side;  // the enlarged icon's side
  int at;    // its top-left corner, both ways
};
const Tile kTiles[] = {
    {16, 50, 8, 4},   // a maskable icon: half across, well inside the safe circle
    {18, 90, 16, 1},  // blocks stay whole: 16, not 16.2
    {10, 100, 10, 0},
    {9, 10, 2, 3},    // never smaller than the icon itself
};

std::uint32_t At(const std::vector<std::uint32_t>& p, int size, int x, int y) {
  return p[static_cast<std::size_t>(y) * size + x];
}

TEST(OpaqueTile, TheIconInWholeBlocksInTheMiddleOfAnOpaqueSquare) {
  for (const Tile& t : kTiles) {
    const auto out = OpaqueTile(kSource, kSourceSize, t.outSize, t.share, kBackground);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(t.outSize) * t.outSize) << t.outSize;
    const int block = t.side / kSourceSize;
    for (int y = 0; y < t.outSize; ++y) {
      for (int x = 0; x < t.outSize; ++x) {
        const std::uint32_t p = At(out, t.outSize, x, y);
        ASSERT_EQ(p >> 24, 0xFFu) << "opaque everywhere: " << x << "," << y;
        const bool inside = x >= t.at && x < t.at + t.side && y >= t.at && y < t.at + t.side;
        std::uint32_t want = 0xFF000000 | kBackground;
        if (inside) {
          switch (((y - t.at) / block) * kSourceSize + (x - t.at) / block) {
            case 0: want = 0xFFFF0000; break;                  // red covers
            case 1: want = 0xFF000000 | kBackground; break;    // transparent shows the ground
            case 2: want = 0xFF000000 | 0x08 << 16 | 0x8C << 8 | 0x10; break;  // half green
            default: want = 0xFF0000FF; break;
          }
        }
        ASSERT_EQ(p, want) << "size " << t.outSize << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
