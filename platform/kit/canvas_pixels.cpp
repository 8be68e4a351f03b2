// The back buffer in the canvas's byte order, and the band of rows that changed since the last
// frame.
#include "platform/kit/canvas_pixels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/back_buffer.h"

namespace {
constexpr std::uint8_t kOpaque = 255;
constexpr std::size_t kRgbaRowBytes = static_cast<std::size_t>(BackBuffer::kWidth) * 4;

// 0x00RRGGBB as the canvas's bytes R, G, B, A.
inline void Put(std::uint8_t* out, std::uint32_t rgb) {
  out[0] = static_cast<std::uint8_t>(rgb >> 16);
  out[1] = static_cast<std::uint8_t>(rgb >> 8);
  out[2] = static_cast<std::uint8_t>(rgb);
  out[3] = kOpaque;
}

bool Showable(const BackBuffer& screen) {
  return (screen.bytesPerPixel == 2 || screen.bytesPerPixel == 4) &&
         screen.pixels.size() >= static_cast<std::size_t>(screen.pitch) * BackBuffer::kHeight;
}

std::size_t RowBytes(const BackBuffer& screen) {
  return static_cast<std::size_t>(BackBuffer::kWidth) * screen.bytesPerPixel;
}

const std::uint8_t* Row(const BackBuffer& screen, int y) {
  return screen.pixels.data() + static_cast<std::size_t>(y) * screen.pitch;
}

// Whether two rows hold the same bytes, eight at a time: the browser build's C library
// compares a byte at a time, and this runs over every row of every frame. A row is a
// whole number of eight-byte words (640 pixels of 2 or 4 bytes).
bool SameRow(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes) {
  static_assert(BackBuffer::kWidth * 2 % sizeof(std::uint64_t) == 0);
  for (std::size_t i = 0; i < bytes; i += sizeof(std::uint64_t)) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) return false;
  }
  return true;
}

void ConvertRow(const std::uint8_t* row, int bytesPerPixel, std::uint8_t* out) {
  if (bytesPerPixel == 4) {
    for (int x = 0; x < BackBuffer::kWidth; ++x, out += 4) {
      std::uint32_t v;
      std::memcpy(&v, row + x * 4, 4);
      Put(out, v);
    }
  } else {
    for (int x = 0; x < BackBuffer::kWidth; ++x, out += 4) {
      std::uint16_t v;
      std::memcpy(&v, row + x * 2, 2);
      Put(out, Rgb565ToRgb(v));
    }
  }
}
}  // namespace

bool ToCanvasPixels(const BackBuffer& screen, std::uint8_t* rgba) {
  if (!Showable(screen)) return false;
  for (int y = 0; y < BackBuffer::kHeight; ++y)
    ConvertRow(Row(screen, y), screen.bytesPerPixel, rgba + static_cast<std::size_t>(y) * kRgbaRowBytes);
  return true;
}

CanvasBand CanvasPicture::Update(const BackBuffer& screen) {
  if (!Showable(screen)) return {};
  const std::size_t rowBytes = RowBytes(screen);
  if (!valid_ || bytesPerPixel_ != screen.bytesPerPixel) {
    rgba_.resize(kRgbaRowBytes * BackBuffer::kHeight);
    shown_.resize(rowBytes * BackBuffer::kHeight);
    bytesPerPixel_ = screen.bytesPerPixel;
    valid_ = false;
  }
  int first = -1;
  int last = -1;
  for (int y = 0; y < BackBuffer::kHeight; ++y) {
    const std::uint8_t* row = Row(screen, y);
    std::uint8_t* shown = shown_.data() + static_cast<std::size_t>(y) * rowBytes;
    if (valid_ && SameRow(row, shown, rowBytes)) continue;
    std::memcpy(shown, row, rowBytes);
    ConvertRow(row, screen.bytesPerPixel, rgba_.data() + static_cast<std::size_t>(y) * kRgbaRowBytes);
    if (first < 0) first = y;
    last = y;
  }
  valid_ = true;
  return first < 0 ? CanvasBand{} : CanvasBand{first, last - first + 1};
}
