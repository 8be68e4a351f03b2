#pragma once
// The back buffer: the game's 640 by 480 screen in memory, in the display's depth.
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Allocates 64 bytes past what operator new returns. A buffer this large comes straight
// from mmap at the same offset in its page as the display's own texture buffer, and
// copying between two buffers at equal page offsets stalls on 4K aliasing: shifting one
// of them by a cache line makes the per-frame upload markedly cheaper.
template <typename T>
struct PageOffsetAllocator {
  using value_type = T;
  static constexpr std::size_t kShift = 64;

  PageOffsetAllocator() = default;
  template <typename U>
  PageOffsetAllocator(const PageOffsetAllocator<U>&) {}

  T* allocate(std::size_t n) {
    auto* raw = static_cast<std::byte*>(::operator new(n * sizeof(T) + kShift));
    return reinterpret_cast<T*>(raw + kShift);
  }
  void deallocate(T* p, std::size_t) {
    ::operator delete(reinterpret_cast<std::byte*>(p) - kShift);
  }
  template <typename U>
  bool operator==(const PageOffsetAllocator<U>&) const { return true; }
};

// Red, green and blue (0 to 255) as one RGB565 pixel. Dropping the low bits, no rounding:
// very dark colours become 0, the sprites' key colour.
inline std::uint16_t PackRgb565(int r, int g, int b) {
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// One RGB565 pixel as 0x00RRGGBB, its 5 and 6 bits widened to 8 the way a display does,
// repeating the top bits.
inline std::uint32_t Rgb565ToRgb(std::uint32_t v) {
  const std::uint32_t r5 = (v >> 11) & 31, g6 = (v >> 5) & 63, b5 = v & 31;
  return (((r5 << 3) | (r5 >> 2)) << 16) | (((g6 << 2) | (g6 >> 4)) << 8) | ((b5 << 3) | (b5 >> 2));
}

// The 640x480 software screen the game draws on, in the display's pixel format:
// depth 16 is RGB565, depth 32 is XRGB8888 (bytes B, G, R, 0 in memory).
struct BackBuffer {
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  using Pixels = std::vector<std::uint8_t, PageOffsetAllocator<std::uint8_t>>;

  int depth = 16;
  int bytesPerPixel = 2;
  int pitch = kWidth * 2;
  // False while a full-screen display is in the background: sprite drawing draws nothing.
  bool active = true;

  BackBuffer() { Reset(16); }
  explicit BackBuffer(int displayDepth) { Reset(displayDepth); }

  // Depths 24 and 32 share the 32-bit layout; 8 keeps 1 byte a pixel (nothing registers on it).
  void Reset(int displayDepth);
  void Fill(std::uint32_t value);
  std::uint32_t MapRgb(int r, int g, int b) const;
  std::uint32_t PixelAt(int x, int y) const;
  // Red, green and blue of the pixel as a player would see it (for screenshots and tests).
  void RgbAt(int x, int y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) const;

  // The pixels, rows `pitch` bytes apart, to read.
  const Pixels& pixels() const { return pixels_; }
  // Rows [first, end) (clipped to the screen) are about to be drawn on: the start of
  // row `first`'s bytes. Every writer but Fill goes through here or MutablePixels.
  std::uint8_t* DrawRows(long first, long end);
  // All of it, to write anywhere (or to resize).
  Pixels& MutablePixels();

  // Whether row y holds nothing but `FillValue()`: filled, and nothing drawn in it since.
  bool PlainRow(int y) const { return plain_[static_cast<std::size_t>(y)]; }
  std::uint32_t FillValue() const { return fillValue_; }

 private:
  Pixels pixels_;
  // A fill leaves plain rows of its own value alone, and a presenter that saw a row plain
  // at the same value last time knows it unchanged without reading it: most rows of a
  // frame carry nothing but the black of the clear.
  std::array<bool, kHeight> plain_{};
  std::uint32_t fillValue_ = 0;
};
