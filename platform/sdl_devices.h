#pragma once
#include <memory>

#include "platform/devices.h"
#include "platform/text_painter.h"

// The devices over SDL2: windows, display, presentation and pacing, keyboard, audio output.
std::unique_ptr<Devices> MakeSdlDevices();
// The game's text, drawn through SDL2_ttf in the embedded bold font.
std::unique_ptr<TextPainter> MakeGameTextPainter();
