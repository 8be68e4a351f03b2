// The cannon's shot and the invaders' bomb.
#include <algorithm>
#include <array>
#include <cmath>

#include "pictures.h"

namespace {
constexpr int kShotWidth = 3, kShotHeight = 14;
constexpr int kBombWidth = 8, kBombHeight = 14;

struct Point {
  double x, y;
};
// The bolt's middle line: top-right corner, left edge, right edge, bottom-left corner.
constexpr std::array<Point, 4> kBolt = {{{7.0, -0.5}, {1.3, 5.2}, {6.0, 9.3}, {0.5, 13.8}}};

// Shades by distance from the middle line: a light, blue-tinted core fading through greens.
struct Band {
  double upTo;
  Rgb colour;
};
constexpr std::array<Band, 5> kBands = {{
    {0.95, {0, 255, 165}}, {1.35, {0, 255, 128}}, {1.75, {0, 205, 93}}, {2.15, {0, 133, 60}}, {2.55, {0, 52, 23}},
}};

double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
}  // namespace

Picture DrawShot() {
  Picture p(kShotWidth, kShotHeight);
  std::fill(p.pixels.begin(), p.pixels.end(), kMainGreen);
  return p;
}

Picture DrawBomb() {
  Picture p(kBombWidth, kBombHeight);
  for (int y = 0; y < kBombHeight; ++y)
    for (int x = 0; x < kBombWidth; ++x) {
      double d = 1e9;
      for (std::size_t i = 0; i + 1 < kBolt.size(); ++i)
        d = std::min(d, DistanceToSegment({double(x), double(y)}, kBolt[i], kBolt[i + 1]));
      for (const Band& b : kBands)
        if (d <= b.upTo) {
          p.at(x, y) = b.colour;
          break;
        }
    }
  return p;
}
