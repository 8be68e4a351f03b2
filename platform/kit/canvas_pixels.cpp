// The back buffer in the canvas's byte order, and the band of rows that changed since the last
// frame.
#include "platform/kit/canvas_pixels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/back_buffer.h"
#include "platform/kit/picture_changes.h"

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

// Steps by the buffer's pitch in bytes, which need not equal the width times the pixel size; `y`
// is not checked.
const std::uint8_t* Row(const BackBuffer& screen, int y) {
  return screen.pixels().data() + static_cast<std::size_t>(y) * screen.pitch;
}

// Pixels [from, to) of a row into the canvas's row `out`.
void ConvertRow(const std::uint8_t* row, int bytesPerPixel, std::uint8_t* out, int from = 0,
                int to = BackBuffer::kWidth) {
  // `out` arrives at column 0, so it moves to `from` here, while `row` stays put and is indexed by
  // x.
  out += static_cast<std::size_t>(from) * 4;
  if (bytesPerPixel == 4) {
    for (int x = from; x < to; ++x, out += 4) {
      std::uint32_t v;
      // Copied through memcpy because a byte pointer promises no alignment for a wider read.
      std::memcpy(&v, row + x * 4, 4);
      Put(out, v);
    }
  } else {
    for (int x = from; x < to; ++x, out += 4) {
      std::uint16_t v;
      std::memcpy(&v, row + x * 2, 2);
      Put(out, Rgb565ToRgb(v));
    }
  }
}
}  // namespace

bool ToCanvasPixels(const BackBuffer& screen, std::uint8_t* rgba) {
  if (!ShowablePicture(screen)) return false;
  for (int y = 0; y < BackBuffer::kHeight; ++y)
    ConvertRow(Row(screen, y), screen.bytesPerPixel, rgba + static_cast<std::size_t>(y) * kRgbaRowBytes);
  return true;
}

CanvasBand CanvasPicture::Update(const BackBuffer& screen) {
  // Leaves `valid_` alone, so a pending Invalidate still holds for the next showable buffer.
  if (!ShowablePicture(screen)) return {};
  if (!valid_) {
    rgba_.resize(kRgbaRowBytes * BackBuffer::kHeight);
    // Makes the change tracker forget its last frame too, or it would report only differences and
    // leave the rest of `rgba_` stale.
    changes_.Invalidate();
    valid_ = true;
  }
  const std::vector<PictureRect>& rects = changes_.Update(screen);
  if (rects.empty()) return {};
  for (const PictureRect& r : rects)
    for (int y = r.y; y < r.y + r.height; ++y)
      ConvertRow(Row(screen, y), screen.bytesPerPixel,
                 rgba_.data() + static_cast<std::size_t>(y) * kRgbaRowBytes, r.x, r.x + r.width);
  // Relies on the rects running from top to bottom. Rects at y 10, height 5, and y 40, height 8,
  // give first 10 and count 38, unchanged rows between them included.
  const int first = rects.front().y;
  return {first, rects.back().y + rects.back().height - first};
}
