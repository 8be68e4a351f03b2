// Pictures in memory: the green hue of the art, and counts of their key-dark and black pixels.
#include "picture.h"

#include <algorithm>
#include <cmath>

Rgb HueGreen(double green) {
  const double g = std::clamp(green, 0.0, 255.0);
  const auto gi = static_cast<int>(std::lround(g));
  const auto bi = static_cast<int>(std::lround(gi * 113.0 / 250.0));
  return Rgb{0, static_cast<std::uint8_t>(gi), static_cast<std::uint8_t>(bi)};
}

bool IsKeyDark(const Rgb& c) {
  return c != kBlack && c.r < 8 && c.g < 4 && c.b < 8;
}

int CountKeyDark(const Picture& p) {
  return static_cast<int>(std::count_if(p.pixels.begin(), p.pixels.end(), IsKeyDark));
}

int CountBlack(const Picture& p) {
  return static_cast<int>(std::count(p.pixels.begin(), p.pixels.end(), kBlack));
}
