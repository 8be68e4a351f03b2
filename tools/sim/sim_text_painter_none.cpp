// A build without SDL has no TrueType painter: the simulator's pictures show no text.
#include "tools/sim/sim_text_painter.h"

std::unique_ptr<TextPainter> MakeSimTextPainter() { return std::make_unique<NullTextPainter>(); }
