#pragma once
// Read-only views of the embedded files for the asset tests: header fields, pixels (top row
// first) and samples, read straight from the bytes of the block.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assets/asset_block.h"

namespace asset_view {

// Sprite number of each image, in block order.
inline constexpr int kSpriteOfImage[assets::kImageCount] = {8, 10, 11, 12, 13, 16, 17, 18, 19, 14, 15, 20, 21};

inline int ImageIndexOfSprite(int sprite) {
  const auto* it = std::find(std::begin(kSpriteOfImage), std::end(kSpriteOfImage), sprite);
  return static_cast<int>(it - std::begin(kSpriteOfImage));
}
inline int FileIndexOfSound(int sound) { return assets::kImageCount + sound - 1; }

inline std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
inline std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
inline std::string Text(std::span<const std::uint8_t> b, std::size_t at, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kMain{0, 250, 113};

// Not black, yet black once reduced to 5-6-5 bits.
inline bool IsKeyDark(const Rgb& c) { return c != kBlack && c.r < 8 && c.g < 4 && c.b < 8; }

class Bmp {
 public:
  explicit Bmp(std::span<const std::uint8_t> file) : file_(file) {}
  static Bmp OfSprite(int sprite) { return Bmp(assets::AssetFileBytes(ImageIndexOfSprite(sprite))); }

  int width() const { return static_cast<int>(U32(file_, 18)); }
  int height() const { return static_cast<int>(U32(file_, 22)); }
  int rowBytes() const { return (width() * 3 + 3) / 4 * 4; }
  std::span<const std::uint8_t> file() const { return file_; }
  // Column x, row y counted from the top of the picture.
  Rgb at(int x, int y) const {
    const std::size_t p = U32(file_, 10) + static_cast<std::size_t>(height() - 1 - y) * rowBytes() + x * 3;
    return {file_[p + 2], file_[p + 1], file_[p]};
  }
  template <class Pred>
  int Count(Pred pred) const {
    int n = 0;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) n += pred(at(x, y)) ? 1 : 0;
    return n;
  }

 private:
  std::span<const std::uint8_t> file_;
};

struct Box {
  int x0, y0, x1, y1;  // first and last, both included
  friend bool operator==(const Box&, const Box&) = default;
};

// Bounding box of the pixels that satisfy pred.
template <class Pred>
Box BoundsOf(const Bmp& b, Pred pred) {
  Box box{b.width(), b.height(), -1, -1};
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (pred(b.at(x, y))) box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
  return box;
}

// The samples of a sound: the chunk right after "fmt ".
inline std::span<const std::uint8_t> Samples(std::span<const std::uint8_t> wav) {
  return wav.subspan(44, U32(wav, 40));
}
inline std::span<const std::uint8_t> SoundSamples(int sound) {
  return Samples(assets::AssetFileBytes(FileIndexOfSound(sound)));
}

}  // namespace asset_view
