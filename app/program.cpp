#include "app/program.h"

#include <chrono>

#include "game/frame_loop.h"
#include "game/game_state.h"
#include "platform/services.h"
#include "startup/settings_file.h"
#include "startup/start_game.h"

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

int RunProgram(Devices& devices, TextPainter& text, const SettingsLocation& settings,
               RunOutcome* outcome) {
  if (outcome != nullptr) *outcome = RunOutcome{};
  GameState g;
  Services s(devices, text);
  MixerUnhook unhook{devices};
  // The program's draws differ from run to run; the simulator and the tests choose theirs.
  s.random.Seed(MillisecondTick());
  SettingsFileAndOptionsWindow options(settings.read);
  if (!StartGame(g, s, options)) return 0;
  devices.KeepSettingsWith([&g, &settings] { WriteSettingsAtEnd(g, settings.write); });
  RunFrameLoop(g, s);
  devices.KeepSettingsWith(nullptr);
  WriteSettingsAtEnd(g, settings.write);
  if (outcome != nullptr) *outcome = RunOutcome{true, g.score, g.hiScore};
  return 0;
}
