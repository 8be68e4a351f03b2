// The title banner: the game's name in blocky letters on a 325 by 50 picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "pictures.h"

namespace {
constexpr int kWidth = 325, kHeight = 50;
constexpr int kLetterTop = 7;                // letters fill rows 7 to 41
constexpr int kCellW = 3, kCellH = 5;        // a 7 by 7 glyph grid makes 21 by 35 pixels
constexpr int kGlyphCells = 7;
constexpr int kLetterLeft[8] = {12, 47, 82, 117, 187, 222, 257, 292};
constexpr const char* kWord = "GAMEOVER";
// Pure black only at the fringe of the picture; the faintest glow beyond it is so dark that
// a 16-bit display shows it as black too.
constexpr int kBlackPixels = 1686;
constexpr int kKeyDarkPixels = 414;
constexpr double kScanGapGlow = 0.32;  // how much of the glow shows through a letter's scan lines
constexpr Rgb kLetterBright{0, 250, 113}, kLetterLow{0, 250, 101};

struct Glyph {
  char letter;
  const char* rows[kGlyphCells];
};
constexpr Glyph kGlyphs[] = {
    {'G', {".#####.", "##.....", "##.....", "##..###", "##...##", "##...##", ".#####."}},
    {'A', {"..###..", ".##.##.", "##...##", "##...##", "#######", "##...##", "##...##"}},
    {'M', {"##...##", "###.###", "#######", "##.#.##", "##...##", "##...##", "##...##"}},
    {'E', {"#######", "##.....", "##.....", "######.", "##.....", "##.....", "#######"}},
    {'O', {".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."}},
    {'V', {"##...##", "##...##", "##...##", "##...##", ".##.##.", "..###..", "...#..."}},
    {'R', {"######.", "##...##", "##...##", "######.", "##.##..", "##..##.", "##...##"}},
};

const Glyph& GlyphOf(char c) {
  return *std::find_if(std::begin(kGlyphs), std::end(kGlyphs), [c](const Glyph& g) { return g.letter == c; });
}

// Every fourth row from row 10 is a dark scan line that carries only the glow.
bool IsScanGap(int y) { return y >= kLetterTop + 3 && y < kLetterTop + kGlyphCells * kCellH && (y - kLetterTop) % 4 == 3; }

std::vector<double> LetterMask() {
  std::vector<double> m(static_cast<std::size_t>(kWidth) * kHeight, 0.0);
  for (int i = 0; i < 8; ++i) {
    const Glyph& g = GlyphOf(kWord[i]);
    for (int cy = 0; cy < kGlyphCells; ++cy)
      for (int cx = 0; cx < kGlyphCells; ++cx) {
        if (g.rows[cy][cx] != '#') continue;
        for (int y = 0; y < kCellH; ++y)
          for (int x = 0; x < kCellW; ++x)
            m[static_cast<std::size_t>(kLetterTop + cy * kCellH + y) * kWidth + kLetterLeft[i] + cx * kCellW + x] = 1.0;
      }
  }
  return m;
}

// Separable Gaussian blur.
std::vector<double> Blur(const std::vector<double>& src, double sigma) {
  const int r = static_cast<int>(std::ceil(3.0 * sigma));
  std::vector<double> k(static_cast<std::size_t>(2 * r + 1));
  for (int i = -r; i <= r; ++i) k[static_cast<std::size_t>(i + r)] = std::exp(-0.5 * i * i / (sigma * sigma));
  const double sum = std::accumulate(k.begin(), k.end(), 0.0);
  for (double& v : k) v /= sum;
  std::vector<double> tmp(src.size(), 0.0), out(src.size(), 0.0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int i = -r; i <= r; ++i) {
        const int xs = x + i;
        if (xs >= 0 && xs < kWidth) tmp[y * kWidth + x] += k[i + r] * src[y * kWidth + xs];
      }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int i = -r; i <= r; ++i) {
        const int ys = y + i;
        if (ys >= 0 && ys < kHeight) out[y * kWidth + x] += k[i + r] * tmp[ys * kWidth + x];
      }
  return out;
}

// Fades the glow out towards each border, deepest in the corners.
double BorderFade(int x, int y) {
  constexpr double kReach = 8.0, kCurve = 2.2;
  const auto side = [](int d) { return std::pow(std::min(1.0, (d + 0.5) / kReach), kCurve); };
  return side(std::min(x, kWidth - 1 - x)) * side(std::min(y, kHeight - 1 - y));
}
}  // namespace

Picture DrawGameOverBanner() {
  const std::vector<double> mask = LetterMask();
  const std::vector<double> tight = Blur(mask, 1.6), wide = Blur(mask, 6.0);
  const int n = kWidth * kHeight;
  std::vector<double> glow(static_cast<std::size_t>(n));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int i = y * kWidth + x;
      glow[i] = (190.0 * tight[i] + 170.0 * wide[i] + 12.0) * BorderFade(x, y);
      if (mask[i] > 0.0) glow[i] *= kScanGapGlow;
    }

  Picture p(kWidth, kHeight);
  std::vector<int> order;  // glow pixels, faintest first
  for (int i = 0; i < n; ++i) {
    const int x = i % kWidth, y = i / kWidth;
    if (mask[i] > 0.0 && !IsScanGap(y)) {
      // The lowest row of each scan band is a touch less blue.
      p.at(x, y) = (y - kLetterTop) % 4 == 2 ? kLetterLow : kLetterBright;
    } else {
      order.push_back(i);
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return glow[a] < glow[b]; });
  // The faintest glow goes to black, the next to greens 1 to 3 (which a 16-bit display also
  // shows black); everything brighter is lifted just enough to join on smoothly.
  const double darkFrom = glow[order[kBlackPixels]];
  const double darkTo = glow[order[kBlackPixels + kKeyDarkPixels]];
  const double lift = std::max(0.0, 4.0 - darkTo);
  for (std::size_t r = 0; r < order.size(); ++r) {
    const int i = order[r];
    Rgb& c = p.at(i % kWidth, i / kWidth);
    if (r < kBlackPixels) {
      c = kBlack;
    } else if (r < kBlackPixels + kKeyDarkPixels) {
      const double u = darkTo > darkFrom ? (glow[i] - darkFrom) / (darkTo - darkFrom) : 0.0;
      c = HueGreen(std::clamp(std::floor(1.0 + 3.0 * u), 1.0, 3.0));
    } else {
      c = HueGreen(std::clamp(std::round(glow[i] + lift), 4.0, 235.0));
    }
  }
  return p;
}
