// The bonus ship's three frames, drawn with several samples a pixel for smooth edges.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "pictures.h"

namespace {
constexpr int kWidth = 80, kHeight = 40;
constexpr int kSub = 4;  // samples per pixel along each axis, for smooth edges

// The hull: a flat ellipse; x and y are in pixel units, pixel (i, j) covering [i, i+1) x [j, j+1).
constexpr double kHullX = 38.6, kHullY = 21.5, kHullA = 36.8, kHullB = 12.4;
// The dome sits on the hull's top, darker, with pale highlights at its two ends.
constexpr double kDomeX = 40.0, kDomeY = 10.0, kDomeA = 14.0, kDomeB = 5.0;
constexpr Rgb kHighlight{96, 123, 102};
constexpr int kHighlightAt[2][2] = {{29, 8}, {50, 8}};
constexpr double kHighlightSpread = 1.3;
// Three round windows across the hull, 8 pixels wide; they move 5 pixels left each frame so
// that the hull seems to spin.
constexpr double kWindowY = 21.5, kWindowRadius = 4.1;
constexpr double kWindowX[3][3] = {{25.5, 44.5, 64.0}, {20.5, 39.5, 59.0}, {15.5, 34.5, 54.0}};
// How many edge pixels are faint enough to vanish on a 16-bit display, frame by frame.
constexpr int kKeyDarkPixels[3] = {49, 36, 89};
// How far past the hull's outline its glow reaches; it shimmers a little as the hull spins.
constexpr double kHullGlow[3] = {0.60, 0.50, 0.60};

double Smooth(double u) {
  u = std::clamp(u, 0.0, 1.0);
  return u * u * (3.0 - 2.0 * u);
}

// Distance inside (positive) or outside an ellipse, near enough for edge shading.
double EllipseDepth(double x, double y, double cx, double cy, double a, double b) {
  const double u = (x - cx) / a, v = (y - cy) / b;
  const double r = std::sqrt(u * u + v * v);
  if (r < 1e-9) return std::min(a, b);
  const double gx = u / (a * r), gy = v / (b * r);
  return (1.0 - r) / std::sqrt(gx * gx + gy * gy);
}

// Brightness of the hull (0..1) at a point inside it: a lit upper deck, a band carrying the
// windows between two seams, a darker skirt underneath, all rounded off towards the ends.
double HullLight(double x, double y, int frame) {
  const double t = (y - kHullY) / kHullB;
  double l;
  if (t < -0.42) l = 0.78 + 0.22 * std::exp(-std::pow((t + 0.68) / 0.16, 2.0));
  else if (t < -0.30) l = 0.42;  // upper seam
  else if (t < 0.30) l = 0.86 + 0.1 * (0.3 - std::abs(t)) / 0.3;
  else if (t < 0.42) l = 0.40;  // lower seam
  else l = 0.62 - 0.38 * (t - 0.42) / 0.58;
  const double across = (x - kHullX) / kHullA;
  l *= 0.62 + 0.38 * std::sqrt(std::max(0.0, 1.0 - across * across));
  // Faint panel shading that travels with the windows.
  if (std::abs(t) < 0.30) l *= 0.93 + 0.07 * std::cos(6.2831853 * (x + 5.0 * frame - 25.5) / 19.5);
  return l;
}

double DomeLight(double x, double y) {
  const double v = (kDomeY - y) / kDomeB;  // 0 at its foot, 1 at its top
  const double u = (x - kDomeX) / kDomeA;
  return 0.34 + 0.16 * v + 0.12 * std::sqrt(std::max(0.0, 1.0 - u * u));
}

// Brightness of one sample point; 0 is black.
double SampleLight(double x, double y, int frame) {
  for (double wx : kWindowX[frame]) {
    const double d = std::hypot(x - wx, y - kWindowY);
    if (d < kWindowRadius) return 0.0;
    if (d < kWindowRadius + 0.9) return 0.30 * HullLight(x, y, frame);  // the window's frame
  }
  const bool inDome = y < kDomeY && EllipseDepth(x, y, kDomeX, kDomeY, kDomeA, kDomeB) > 0.0;
  if (inDome && EllipseDepth(x, y, kHullX, kHullY, kHullA, kHullB) < 1.2) return DomeLight(x, y);
  const double depth = EllipseDepth(x, y, kHullX, kHullY, kHullA, kHullB);
  const double glow = kHullGlow[frame];
  if (depth <= -glow) return 0.0;
  // A bright rim on the lit edge, a soft glow just outside it.
  const double rim = depth < 1.2 ? 0.12 * (1.0 - depth / 1.2) : 0.0;
  return (HullLight(x, y, frame) + rim) * Smooth((depth + glow) / (1.0 + glow));
}

// Sets the count of edge pixels that a 16-bit display shows as black to `target`: too many,
// and the brightest of them are lifted just over the threshold; too few, and a faint haze is
// laid on the black just outside the outline, where the neighbouring edge is brightest.
// Either way the change is below what the eye can see.
void FitKeyDark(Picture& p, int target) {
  std::vector<int> dark, haze;
  std::vector<int> nearLight(p.pixels.size(), 0);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int i = y * p.width + x;
      const Rgb& c = p.pixels[static_cast<std::size_t>(i)];
      if (IsKeyDark(c)) dark.push_back(i);
      if (c != kBlack || EllipseDepth(x + 0.5, y + 0.5, kHullX, kHullY, kHullA, kHullB) > 0.0) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (p.inside(x + dx, y + dy)) nearLight[i] += p.at(x + dx, y + dy).g;
      // Only beside the hull's edge and never past the figure's outermost pixels.
      if (nearLight[i] > 0 && x > 1 && x < 75 && y > 5 && y < 33) haze.push_back(i);
    }
  const auto green = [&](int i) { return p.pixels[static_cast<std::size_t>(i)].g; };
  if (static_cast<int>(dark.size()) > target) {
    std::stable_sort(dark.begin(), dark.end(), [&](int a, int b) { return green(a) > green(b); });
    for (std::size_t k = 0; k < dark.size() - target; ++k) p.pixels[static_cast<std::size_t>(dark[k])] = HueGreen(4);
  } else {
    std::stable_sort(haze.begin(), haze.end(), [&](int a, int b) { return nearLight[a] > nearLight[b]; });
    for (std::size_t k = 0; k < target - dark.size() && k < haze.size(); ++k)
      p.pixels[static_cast<std::size_t>(haze[k])] = HueGreen(2);
  }
}
}  // namespace

Picture DrawShip(int frame) {
  Picture p(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      double sum = 0.0;
      for (int j = 0; j < kSub; ++j)
        for (int i = 0; i < kSub; ++i) sum += SampleLight(x + (i + 0.5) / kSub, y + (j + 0.5) / kSub, frame);
      p.at(x, y) = HueGreen(250.0 * sum / (kSub * kSub));
    }
  for (const auto& h : kHighlightAt)
    for (int y = h[1] - 3; y <= h[1] + 3; ++y)
      for (int x = h[0] - 3; x <= h[0] + 3; ++x) {
        const double w = std::exp(-0.5 * ((x - h[0]) * (x - h[0]) + (y - h[1]) * (y - h[1])) /
                                  (kHighlightSpread * kHighlightSpread));
        Rgb& c = p.at(x, y);
        if (c == kBlack || w < 0.08) continue;
        c = Rgb{static_cast<std::uint8_t>(std::lround(c.r + (kHighlight.r - c.r) * w)),
                static_cast<std::uint8_t>(std::lround(c.g + (kHighlight.g - c.g) * w)),
                static_cast<std::uint8_t>(std::lround(c.b + (kHighlight.b - c.b) * w))};
      }
  FitKeyDark(p, kKeyDarkPixels[frame]);
  return p;
}
