#include "startup/start_game.h"


#include "game/game_state.h"
#include "game/phases.h"
#include "platform/services.h"
#include "startup/device_startup.h"
#include "startup/options_window.h"
#include "startup/settings_file.h"

void SettingsFileAndOptionsWindow::ReadSettings(GameState& g) {
  mayWrite_ = ReadSettingsAtStart(g, directory_) != SettingsAtStart::Refused;
}

bool SettingsFileAndOptionsWindow::ChooseOptions(GameState& g, Devices& devices) {
  return RunOptionsWindow(g, devices);
}

void GivenOptions::ReadSettings(GameState& g) {
  g.useKeys = useKeys;
  g.useAudio = useAudio;
  g.useWin = useWin;
  g.hiScore = hiScore;
}

bool StartGame(GameState& g, Services& s, OptionsSource& options) {
  SetFirstValues(g);
  options.ReadSettings(g);
  if (!options.ChooseOptions(g, *s.devices)) return false;
  if (!StartDevicesAndScreen(g, s)) return false;
  RegisterAssets(g, s);
  SetupWave(g, s);
  // The options window ends on done 1; the frame loop runs while it is 0.
  g.done = 0;
  return true;
}
