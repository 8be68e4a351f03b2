#pragma once
#include <memory>

#include "platform/text_painter.h"

// The game's text, drawn through SDL2_ttf in the embedded bold font. It needs no video
// subsystem, only the TrueType library.
std::unique_ptr<TextPainter> MakeGameTextPainter();
