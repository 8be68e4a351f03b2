#pragma once
#include <vector>

#include "picture.h"

// A figure drawn as solid strokes (axis-aligned rectangles of core pixels) with a soft edge
// two pixels wide around them, in the fixed shades of the main green.
struct CoreRect {
  int x0, y0, x1, y1;  // first and last column and row, both included
};

struct Hole {
  int x0, y0, x1, y1;  // cut back to black after the edge is drawn (the invaders' eyes)
};

Picture DrawSoftFigure(int width, int height, const std::vector<CoreRect>& strokes,
                       const std::vector<Hole>& holes = {});

// The shades the soft edge may take, by level in fourteenths of the main colour.
Rgb SoftShade(int level);
