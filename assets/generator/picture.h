#pragma once
#include <cstdint>
#include <vector>

// A picture in memory before it is written as a BMP: top row first, one Rgb per pixel.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kMainGreen{0, 250, 113};

// The green hue of every picture: blue follows green at 113/250.
Rgb HueGreen(double green);
// Pixels that a 5-6-5 display turns into black although they are not black.
bool IsKeyDark(const Rgb& c);
int CountKeyDark(const Picture& p);
int CountBlack(const Picture& p);
