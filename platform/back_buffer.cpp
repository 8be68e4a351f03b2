// The back buffer: the 640 by 480 screen in the display's depth, filled and cleared.
#include "platform/back_buffer.h"

#include <algorithm>
#include <cstring>

// Keeps the screen's pixels together with one flag per row that says the row holds nothing but the
// last fill value. Fill sets the flags and skips rows that already hold its value, while DrawRows
// and MutablePixels clear them before handing out bytes. A pointer from either must therefore not
// be written through after a later Fill, which would take the row for untouched.
void BackBuffer::Reset(int displayDepth) {
  depth = displayDepth;
  bytesPerPixel = displayDepth == 16 ? 2 : displayDepth == 8 ? 1 : 4;
  pitch = kWidth * bytesPerPixel;
  pixels_.assign(static_cast<std::size_t>(pitch) * kHeight, 0);
  // fillValue_ outlives the reset, so a flag left set would claim that the zeroed row still holds
  // the old colour.
  plain_.fill(false);
}

// Only the flags are clipped to the screen; the pointer is for `first` as given, so the caller
// clips its own writes.
std::uint8_t* BackBuffer::DrawRows(long first, long end) {
  for (long y = first < 0 ? 0 : first; y < end && y < kHeight; ++y) plain_[static_cast<std::size_t>(y)] = false;
  return pixels_.data() + static_cast<std::ptrdiff_t>(first) * pitch;
}

BackBuffer::Pixels& BackBuffer::MutablePixels() {
  plain_.fill(false);
  return pixels_;
}

void BackBuffer::Fill(std::uint32_t value) {
  // Compared before fillValue_ is overwritten, because the flags refer to the previous value.
  const bool same = value == fillValue_;
  fillValue_ = value;
  // Only whole rows are there to fill (tests cut a buffer short to see it refused).
  const int rows = static_cast<int>(std::min<std::size_t>(kHeight, pixels_.size() / pitch));
  const std::size_t rowBytes = static_cast<std::size_t>(kWidth) * bytesPerPixel;
  for (int y = 0; y < rows; ++y) {
    bool& plain = plain_[static_cast<std::size_t>(y)];
    if (plain && same) continue;
    std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * pitch;
    // memset repeats one byte, so it suits only zero or one-byte pixels; 0x07E0 needs the 16-bit
    // loop.
    if (value == 0 || bytesPerPixel == 1) {
      std::memset(row, static_cast<int>(value & 0xFF), rowBytes);
    } else if (bytesPerPixel == 2) {
      auto* p = reinterpret_cast<std::uint16_t*>(row);
      for (int x = 0; x < kWidth; ++x) p[x] = static_cast<std::uint16_t>(value);
    } else {
      auto* p = reinterpret_cast<std::uint32_t*>(row);
      for (int x = 0; x < kWidth; ++x) p[x] = value;
    }
    plain = true;
  }
}

std::uint32_t BackBuffer::MapRgb(int r, int g, int b) const {
  if (bytesPerPixel == 2) {
    return PackRgb565(r, g, b);
  }
  return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
}

std::uint32_t BackBuffer::PixelAt(int x, int y) const {
  const std::uint8_t* p = pixels_.data() + static_cast<std::size_t>(y) * pitch +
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
  // At depth 16 the low bits are gone: 20, 255, 130 packed by MapRgb reads back as 16, 255, 132.
  const std::uint32_t v = bytesPerPixel == 2 ? Rgb565ToRgb(PixelAt(x, y)) : PixelAt(x, y);
  r = static_cast<std::uint8_t>(v >> 16);
  g = static_cast<std::uint8_t>(v >> 8);
  b = static_cast<std::uint8_t>(v);
}
