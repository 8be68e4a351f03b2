#include "platform/kit/canvas_pixels.h"

#include <cstddef>
#include <cstring>

#include "platform/back_buffer.h"

namespace {
constexpr std::uint8_t kOpaque = 255;

// 0x00RRGGBB as the canvas's bytes R, G, B, A.
inline void Put(std::uint8_t* out, std::uint32_t rgb) {
  out[0] = static_cast<std::uint8_t>(rgb >> 16);
  out[1] = static_cast<std::uint8_t>(rgb >> 8);
  out[2] = static_cast<std::uint8_t>(rgb);
  out[3] = kOpaque;
}
}  // namespace

bool ToCanvasPixels(const BackBuffer& screen, std::uint8_t* rgba) {
  if (screen.bytesPerPixel != 2 && screen.bytesPerPixel != 4) return false;
  if (screen.pixels.size() < static_cast<std::size_t>(screen.pitch) * BackBuffer::kHeight)
    return false;
  for (int y = 0; y < BackBuffer::kHeight; ++y) {
    const std::uint8_t* row = screen.pixels.data() + static_cast<std::size_t>(y) * screen.pitch;
    std::uint8_t* out = rgba + static_cast<std::size_t>(y) * BackBuffer::kWidth * 4;
    if (screen.bytesPerPixel == 4) {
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
  return true;
}
