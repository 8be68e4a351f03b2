// The Windows icon file: its directory and the pictures at each size.
#include "tools/iconpng/ico_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>


namespace {

std::uint32_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
std::uint32_t U32(const std::string& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

struct Entry {
  int side;  // as written: 0 for 256
  std::uint32_t bytes;
  std::uint32_t offset;
};

std::vector<Entry> Directory(const std::string& ico) {
  std::vector<Entry> entries;
  for (std::uint32_t i = 0; i < U16(ico, 4); ++i) {
    const std::size_t e = 6 + 16 * i;
    EXPECT_EQ(ico[e], ico[e + 1]) << "entry " << i << " is not square";
    entries.push_back({static_cast<std::uint8_t>(ico[e]), U32(ico, e + 8), U32(ico, e + 12)});
  }
  return entries;
}

// A picture with every kind of pixel: transparent, opaque, half transparent, and a
// different colour in each corner so that a flipped or mirrored bitmap shows.
std::vector<std::uint32_t> Probe(int n) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(n) * n, 0x00000000);
  p[0] = 0xFF112233;                                      // top left
  p[static_cast<std::size_t>(n) - 1] = 0xFF445566;        // top right
  p[static_cast<std::size_t>(n) * (n - 1)] = 0x80778899;  // bottom left, half transparent
  p[static_cast<std::size_t>(n) * n - 1] = 0xFFAABBCC;    // bottom right
  return p;
}

}  // namespace

// The directory lists each picture in order with its side, and each body sits at its
// offset, end to end, up to the end of the file.
TEST(IcoFile, DirectoryNamesEveryPictureAndItsPlace) {
  const std::string png = "\x89PNG\r\n\x1a\n-stand-in for a real PNG-";
  std::vector<IcoImage> images;
  for (int size : {16, 32, 48}) images.push_back({size, Probe(size), {}});
  images.push_back({256, {}, png});
  const std::string ico = IcoFileBytes(images);

  ASSERT_GE(ico.size(), 6u + 16 * 4);
  EXPECT_EQ(U16(ico, 0), 0u);
  EXPECT_EQ(U16(ico, 2), 1u) << "type 1 is an icon";
  const auto entries = Directory(ico);
  ASSERT_EQ(entries.size(), 4u);
  const int sides[] = {16, 32, 48, 0};
  std::uint32_t expectedOffset = 6 + 16 * 4;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].side, sides[i]) << "entry " << i;
    EXPECT_EQ(entries[i].offset, expectedOffset) << "entry " << i;
    expectedOffset += entries[i].bytes;
  }
  EXPECT_EQ(expectedOffset, ico.size());
  EXPECT_EQ(ico.substr(entries[3].offset, entries[3].bytes), png) << "PNG carried as given";
}

// Each bitmap: the header with the doubled height, the colour rows bottom first in BGRA
// (the ARGB value read little-endian), then the mask with a set bit exactly where alpha is 0.
TEST(IcoFile, BitmapsHoldThePixelsBottomUpWithTheirMask) {
  for (int n : {16, 32, 48}) {
    const auto picture = Probe(n);
    const std::string ico = IcoFileBytes({{n, picture, {}}});
    const Entry e = Directory(ico).at(0);
    const std::string bmp = ico.substr(e.offset, e.bytes);
    const std::size_t rowMask = static_cast<std::size_t>((n + 31) / 32 * 4);
    ASSERT_EQ(bmp.size(), 40 + 4u * n * n + rowMask * n) << n;
    EXPECT_EQ(U32(bmp, 0), 40u) << n;
    EXPECT_EQ(U32(bmp, 4), static_cast<std::uint32_t>(n)) << n;
    EXPECT_EQ(U32(bmp, 8), static_cast<std::uint32_t>(2 * n)) << n;
    EXPECT_EQ(U16(bmp, 14), 32u) << n;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const std::size_t row = static_cast<std::size_t>(n - 1 - y);  // stored bottom first
        const std::uint32_t want = picture[static_cast<std::size_t>(y) * n + x];
        ASSERT_EQ(U32(bmp, 40 + 4 * (row * n + x)), want) << n << " px at " << x << "," << y;
        const auto maskByte =
            static_cast<std::uint8_t>(bmp[40 + 4u * n * n + row * rowMask + x / 8]);
        const bool transparent = (maskByte & (0x80 >> (x % 8))) != 0;
        ASSERT_EQ(transparent, (want >> 24) == 0) << n << " mask at " << x << "," << y;
      }
    }
  }
}
