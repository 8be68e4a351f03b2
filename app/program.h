#pragma once
// The run from start to exit, shared by the desktop's main and the page's.
#include <cstdint>
#include <string>

#include "startup/settings_location.h"

class Devices;
class TextPainter;

// The system's millisecond tick count, which seeds the run's random draws.
std::uint32_t MillisecondTick();

// What a run leaves for a page to show once it is over.
struct RunOutcome {
  bool played = false;  // the frame loop ran
  int score = 0;        // the last game's score
  int hiScore = 0;      // the best score, as written to the settings file
  bool operator==(const RunOutcome&) const = default;
};

// The program's exit codes, for launchers and scripts.
inline constexpr int kExitDone = 0;          // played to its end, or the options window closed
inline constexpr int kExitNoDisplay = 1;     // no display: the options window could not be made
inline constexpr int kExitStartFailed = 2;   // a device or the screen failed, after its message

// The whole run from start to exit: settings, options window, device start-up, assets,
// first wave, frame loop, settings written. Returns the exit code; fills `outcome` when
// given. `tick` gives the seed once, at the start (tests give clocks of their own).
int RunProgram(Devices& devices, TextPainter& text, const SettingsLocation& settings,
               RunOutcome* outcome = nullptr, std::uint32_t (*tick)() = MillisecondTick);
