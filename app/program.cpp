// The run from start to exit: the settings, the options window, the devices, play, and every
// save of the settings.
#include "app/program.h"

#include <chrono>

#include "game/frame_loop.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "platform/services.h"
#include "startup/settings_file.h"
#include "startup/settings_location.h"
#include "startup/start_game.h"

std::uint32_t MillisecondTick() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
// The audio thread mixes from the sound store inside Services: unhook it before the
// store goes away, whichever way the run ends.
struct MixerUnhook {
  Devices& devices;
  ~MixerUnhook() { devices.ConnectMixer(nullptr); }
};
}  // namespace

int RunProgram(Devices& devices, TextPainter& text, const SettingsLocation& settings,
               RunOutcome* outcome, std::uint32_t (*tick)()) {
  if (outcome != nullptr) *outcome = RunOutcome{};
  GameState g;
  Services s(devices, text);
  MixerUnhook unhook{devices};
  // The program's draws differ from run to run; the simulator and the tests choose theirs.
  s.random.Seed(tick());
  SettingsFileAndOptionsWindow options(settings.read);
  switch (StartGame(g, s, options).kind) {
    case GameStart::Started:
      break;
    case GameStart::OptionsClosed:
      return kExitDone;
    case GameStart::NoOptionsWindow:
      return kExitNoDisplay;
    case GameStart::DeviceFailed:
      return kExitStartFailed;
  }
  // A file that was there but could not be read at start is never written over. Points
  // made after a frame's panel step would reach the best score only at the next one: each
  // save raises it first.
  auto save = [&g, &settings, &options, &devices] {
    if (!options.MayWriteAtEnd()) return;
    RaiseBestScore(g);
    devices.RefreshSettingsFolder();
    KeepSettingsAtEnd(g, settings);
  };
  devices.KeepSettingsWith(save);
  RunFrameLoop(g, s);
  devices.KeepSettingsWith(nullptr);
  save();
  if (outcome != nullptr) *outcome = RunOutcome{true, g.score, g.hiScore};
  return kExitDone;
}
