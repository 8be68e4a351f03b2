#pragma once
#include <string>
#include <vector>

#include "picture.h"

// One page showing every picture enlarged in whole-pixel blocks, each on its own black
// ground inside a grey frame, for reviewing the art.
struct SheetEntry {
  const Picture* picture;
  int scale;
  int row;  // pictures with the same row number stand side by side
};

bool WriteContactSheet(const std::string& path, const std::vector<SheetEntry>& entries);
