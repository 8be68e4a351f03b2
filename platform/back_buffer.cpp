// The back buffer: the 640 by 480 screen in the display's depth, filled and cleared.
#include "platform/back_buffer.h"

#include <cstring>

void BackBuffer::Reset(int displayDepth) {
  depth = displayDepth;
  // Depths other than 16 and 8 take 4 bytes. At depth 16 the pitch is 640 * 2 = 1280 and the
  // buffer 1280 * 480 = 614400 bytes.
  bytesPerPixel = displayDepth == 16 ? 2 : displayDepth == 8 ? 1 : 4;
  pitch = kWidth * bytesPerPixel;
  pixels.assign(static_cast<std::size_t>(pitch) * kHeight, 0);
}

void BackBuffer::Fill(std::uint32_t value) {
  // Zero is all zero bytes at every pixel size, so one memset serves all depths.
  if (value == 0) {
    std::memset(pixels.data(), 0, pixels.size());
    return;
  }
  const std::size_t n = static_cast<std::size_t>(kWidth) * kHeight;
  if (bytesPerPixel == 2) {
    auto* p = reinterpret_cast<std::uint16_t*>(pixels.data());
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint16_t>(value);
  } else if (bytesPerPixel == 4) {
    auto* p = reinterpret_cast<std::uint32_t*>(pixels.data());
    for (std::size_t i = 0; i < n; ++i) p[i] = value;
  } else {
    std::memset(pixels.data(), static_cast<int>(value & 0xFF), pixels.size());
  }
}

// Components must be 0 to 255, since nothing masks them here. 20, 255, 130 gives 0x17F0 at 2 bytes
// a pixel and 0x14FF82 otherwise.
std::uint32_t BackBuffer::MapRgb(int r, int g, int b) const {
  if (bytesPerPixel == 2) {
    return PackRgb565(r, g, b);
  }
  return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
}

// No bounds test: x must be 0 to 639 and y 0 to 479.
std::uint32_t BackBuffer::PixelAt(int x, int y) const {
  const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * pitch +
                          static_cast<std::size_t>(x) * bytesPerPixel;
  if (bytesPerPixel == 2) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  if (bytesPerPixel == 4) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  return *p;
}

void BackBuffer::RgbAt(int x, int y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) const {
  // Only 2-byte pixels need widening, and the bits dropped in packing stay lost: 20, 255, 130
  // packed as 0x17F0 reads back as 16, 255, 132.
  const std::uint32_t v = bytesPerPixel == 2 ? Rgb565ToRgb(PixelAt(x, y)) : PixelAt(x, y);
  r = static_cast<std::uint8_t>(v >> 16);
  g = static_cast<std::uint8_t>(v >> 8);
  b = static_cast<std::uint8_t>(v);
}
