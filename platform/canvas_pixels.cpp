/*
 * Converts a back buffer, either 16-bit 5-6-5 or 32-bit with red in bits 16 to 23, into RGBA bytes
 * of full opacity. Source rows are pitch bytes apart while output rows follow each other without
 * padding, so rgba must have room for kWidth * kHeight * 4 bytes. When the result is false,
 * nothing has been written.
 */
#include "platform/canvas_pixels.h"

#include <cstddef>
#include <cstring>

#include "platform/back_buffer.h"

namespace {
constexpr std::uint8_t kOpaque = 255;

inline void Put(std::uint8_t* out, unsigned r, unsigned g, unsigned b) {
  out[0] = static_cast<std::uint8_t>(r);
  out[1] = static_cast<std::uint8_t>(g);
  out[2] = static_cast<std::uint8_t>(b);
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
        Put(out, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
      }
    } else {
      // 5 and 6 bits widened by repeating their top bits, as RgbAt and a display do.
      for (int x = 0; x < BackBuffer::kWidth; ++x, out += 4) {
        std::uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        const unsigned r5 = (v >> 11) & 31, g6 = (v >> 5) & 63, b5 = v & 31;
        // Full intensity stays full: r5 = 31 gives 248 | 7 = 255, where the shift alone would stop
        // at 248.
        Put(out, (r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2));
      }
    }
  }
  return true;
}
