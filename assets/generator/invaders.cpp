// The three invader figures, two frames each, mirrored about their middle.
#include <vector>

#include "pictures.h"
#include "soft_edge.h"

namespace {
constexpr int kWidth = 50, kHeight = 40;
constexpr int kMirror = kWidth - 1;  // the figures are symmetric about the picture's middle

// Strokes given for the left half (or across the middle) are mirrored onto the right.
std::vector<CoreRect> Symmetric(std::vector<CoreRect> left) {
  const std::size_t n = left.size();
  for (std::size_t i = 0; i < n; ++i) {
    const CoreRect r = left[i];
    if (r.x1 < kMirror - r.x0) left.push_back({kMirror - r.x1, r.y0, kMirror - r.x0, r.y1});
  }
  return left;
}

std::vector<Hole> Eyes(int x0, int x1) { return {{x0, 14, x1, 15}, {kMirror - x1, 14, kMirror - x0, 15}}; }

std::vector<CoreRect> With(std::vector<CoreRect> a, const std::vector<CoreRect>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<CoreRect> kBody = {{4, 18, 45, 23}};

// Squid: a pointed head stepping out 2, 12, 20, 28 wide.
const std::vector<CoreRect> kTopHead = {{24, 4, 25, 5}, {19, 6, 30, 9}, {15, 10, 34, 11}, {11, 12, 38, 17}};
const std::vector<CoreRect> kTopLegs[2] = {
    {{14, 24, 19, 27}, {9, 28, 15, 31}, {13, 32, 18, 35}},  // zigzag out and back
    {{16, 24, 21, 31}, {10, 32, 21, 33}, {10, 34, 13, 35}, {18, 34, 21, 35}},  // tucked in, four feet
};

// Crab: antennae, a square head with small eyes, arms down or up.
const std::vector<CoreRect> kMidHead = {{10, 2, 13, 5}, {14, 6, 17, 9}, {12, 10, 37, 17}};
const std::vector<CoreRect> kMidLimbs[2] = {
    {{13, 24, 18, 33}, {4, 24, 8, 31}, {13, 34, 22, 35}},  // arms hang, feet turn in
    {{13, 24, 18, 33}, {4, 10, 8, 17}, {7, 34, 18, 35}},   // arms raised, feet turn out
};

// Octopus: a wide dome 2, 20, 30, 38 wide and two thick legs.
const std::vector<CoreRect> kLowHead = {{24, 4, 25, 5}, {15, 6, 34, 9}, {10, 10, 39, 11}, {6, 12, 43, 17}};
const std::vector<CoreRect> kLowLegs[2] = {
    {{13, 24, 19, 27}, {8, 28, 14, 31}, {3, 32, 8, 35}},                      // striding to the corners
    {{12, 24, 18, 27}, {8, 28, 14, 31}, {9, 32, 20, 33}, {15, 34, 20, 35}},   // knees out, feet in
};

Picture Invader(const std::vector<CoreRect>& head, const std::vector<CoreRect>& limbs,
                const std::vector<Hole>& eyes) {
  return DrawSoftFigure(kWidth, kHeight, Symmetric(With(With(head, kBody), limbs)), eyes);
}
}  // namespace

Picture DrawInvaderTop(int frame) { return Invader(kTopHead, kTopLegs[frame & 1], Eyes(15, 20)); }
Picture DrawInvaderMid(int frame) { return Invader(kMidHead, kMidLimbs[frame & 1], Eyes(17, 19)); }
Picture DrawInvaderLow(int frame) { return Invader(kLowHead, kLowLegs[frame & 1], Eyes(13, 19)); }
