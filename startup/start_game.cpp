// Everything before the first frame, in the program's order, and where a run's options come
// from.
#include "startup/start_game.h"


#include "game/game_state.h"
#include "game/phases.h"
#include "platform/services.h"
#include "startup/device_startup.h"
#include "startup/options_window.h"
#include "startup/settings_file.h"
#include "startup/settings_keys.h"

void SettingsFileAndOptionsWindow::ReadSettings(GameState& g) {
  mayWrite_ = ReadSettingsAtStart(g, directory_) != SettingsAtStart::Refused;
}

OptionsAnswer SettingsFileAndOptionsWindow::ChooseOptions(GameState& g, Devices& devices) {
  return RunOptionsWindow(g, devices);
}

void GivenOptions::ReadSettings(GameState& g) {
  SetDefaultSettings(g);
  for (const auto& [setting, value] : given_) g.*setting = value;
}

GameStart StartGame(GameState& g, Services& s, OptionsSource& options) {
  SetFirstValues(g);
  options.ReadSettings(g);
  const OptionsAnswer answer = options.ChooseOptions(g, *s.devices);
  if (answer.kind == OptionsAnswer::Closed) return {GameStart::OptionsClosed};
  if (answer.kind == OptionsAnswer::NotMade) return {GameStart::NoOptionsWindow};
  if (!StartDevicesAndScreen(g, s)) return {GameStart::DeviceFailed};
  RegisterAssets(g, s);
  SetupWave(g, s);
  // The options window ended on kDoneOptionsChosen; the frame loop runs while it is not yet.
  g.done = kDoneNotYet;
  return {GameStart::Started};
}
