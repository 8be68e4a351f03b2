// The player's cannon: a stepped emplacement with its barrel, in soft-edged strokes.
#include "pictures.h"
#include "soft_edge.h"

namespace {
constexpr int kWidth = 61, kHeight = 39;
// A stepped emplacement, symmetric about its barrel (columns 30 and 31).
const std::vector<CoreRect> kCannonStrokes = {
    {6, 20, 55, 33},   // base
    {10, 16, 51, 19},  // step
    {26, 8, 35, 15},   // turret
    {30, 4, 31, 7},    // barrel
};
}  // namespace

Picture DrawCannon() { return DrawSoftFigure(kWidth, kHeight, kCannonStrokes); }
