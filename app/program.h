#pragma once
#include <string>

#include "startup/settings_location.h"

class Devices;
class TextPainter;

// The whole run from start to exit: settings, options window, device start-up, assets,
// first wave, frame loop, settings written. Returns the exit code.
int RunProgram(Devices& devices, TextPainter& text, const SettingsLocation& settings);
