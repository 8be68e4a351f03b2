#include "app/program.h"

#include <chrono>

#include "game/frame_loop.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "platform/services.h"
#include "startup/device_startup.h"
#include "startup/options_window.h"
#include "startup/settings_file.h"

namespace {
std::uint32_t MillisecondTick() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The audio thread mixes from the sound store inside Services: unhook it before the
// store goes away, whichever way the run ends.
struct MixerUnhook {
  Devices& devices;
  ~MixerUnhook() { devices.ConnectMixer(nullptr); }
};
}  // namespace

int RunProgram(Devices& devices, TextPainter& text, const std::string& settingsDirectory) {
  GameState g;
  Services s(devices, text);
  MixerUnhook unhook{devices};
  s.random.Seed(MillisecondTick());
  SetFirstValues(g);
  ReadSettingsAtStart(g, settingsDirectory);
  if (!RunOptionsWindow(g, devices)) return 0;
  if (!StartDevicesAndScreen(g, s)) return 0;
  RegisterAssets(g, s);
  SetupWave(g, s);
  RunFrameLoop(g, s);
  WriteSettingsAtEnd(g, settingsDirectory);
  return 0;
}
