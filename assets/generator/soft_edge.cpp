// Solid strokes with a two-pixel soft edge in the fixed shades of the main green.
#include "soft_edge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kFull = 14;  // the main colour, in fourteenths
// The figure's shades: straight edges use 10 then 4, corners and joints the rest.
constexpr std::array<Rgb, kFull + 1> kShades = {{
    {0, 0, 0}, {0, 18, 8}, {0, 0, 0}, {0, 54, 24}, {0, 71, 32}, {0, 0, 0}, {0, 107, 48}, {0, 125, 56},
    {0, 143, 65}, {0, 0, 0}, {0, 179, 81}, {0, 196, 89}, {0, 214, 97}, {0, 232, 105}, {0, 250, 113},
}};
constexpr std::array<int, 11> kEdgeLevels = {0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13};

// Light reaching a pixel from a core pixel straight beside it (at 1 or 2) and from one
// diagonally off, by column and row distance.
constexpr int kAxisNear = 10, kAxisFar = 4;
constexpr int kDiagonal[3][3] = {{0, 0, 0}, {0, 7, 3}, {0, 3, 1}};

int NearestEdgeLevel(double v) {
  int best = 0;
  for (int l : kEdgeLevels)
    if (std::abs(v - l) < std::abs(v - best)) best = l;
  return best;
}

}  // namespace

Rgb SoftShade(int level) { return kShades[static_cast<std::size_t>(level)]; }

Picture DrawSoftFigure(int width, int height, const std::vector<CoreRect>& strokes,
                       const std::vector<Hole>& holes) {
  std::vector<char> core(static_cast<std::size_t>(width) * height, 0);
  for (const CoreRect& r : strokes)
    for (int y = std::max(0, r.y0); y <= std::min(height - 1, r.y1); ++y)
      for (int x = std::max(0, r.x0); x <= std::min(width - 1, r.x1); ++x)
        core[static_cast<std::size_t>(y) * width + x] = 1;
  const auto isCore = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && core[static_cast<std::size_t>(y) * width + x];
  };

  Picture p(width, height);
  constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (isCore(x, y)) {
        p.at(x, y) = kMainGreen;
        continue;
      }
      // Light from the four sides adds up (so joints and gaps glow brighter); light from
      // the diagonals only rounds the convex corners.
      double dark = 1.0;
      for (const auto& d : kDirs) {
        const int a = isCore(x + d[0], y + d[1]) ? kAxisNear : isCore(x + 2 * d[0], y + 2 * d[1]) ? kAxisFar : 0;
        dark *= 1.0 - static_cast<double>(a) / kFull;
      }
      double level = kFull * (1.0 - dark);
      for (int sy : {-1, 1})
        for (int sx : {-1, 1})
          for (int j = 1; j <= 2; ++j)
            for (int i = 1; i <= 2; ++i)
              if (isCore(x + sx * i, y + sy * j)) level = std::max(level, static_cast<double>(kDiagonal[i][j]));
      p.at(x, y) = kShades[static_cast<std::size_t>(NearestEdgeLevel(std::min(level, kFull - 1.0)))];
    }
  }
  for (const Hole& h : holes)
    for (int y = h.y0; y <= h.y1; ++y)
      for (int x = h.x0; x <= h.x1; ++x) p.at(x, y) = kBlack;
  return p;
}
