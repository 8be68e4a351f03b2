// The simulator's pictures carry the game's text, drawn as the game draws it.
#include "platform/ttf/ttf_text_painter.h"
#include "tools/sim/sim_text_painter.h"

std::unique_ptr<TextPainter> MakeSimTextPainter() { return MakeGameTextPainter(); }
