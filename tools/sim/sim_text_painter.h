#pragma once
#include <memory>

#include "platform/text_painter.h"

// The painter of the simulator's pictures: the game's own TrueType text, or none in a
// build without SDL (its pictures then show no text; what was drawn is still recorded).
std::unique_ptr<TextPainter> MakeSimTextPainter();
