#pragma once
#include <cstdint>
#include <string>

#include "startup/settings_location.h"

class Devices;
class TextPainter;

// The system's millisecond tick count, which seeds the run's random draws.
std::uint32_t MillisecondTick();

// The whole run from start to exit: settings, options window, device start-up, assets,
// first wave, frame loop, settings written. Returns the exit code. `tick` gives the seed
// once, at the start (tests give clocks of their own).
int RunProgram(Devices& devices, TextPainter& text, const SettingsLocation& settings,
               std::uint32_t (*tick)() = MillisecondTick);
