#include "startup/settings_file.h"

#include <iterator>

#include "game/game_state.h"
#include "startup/settings_store.h"

namespace {
constexpr const char* kGroup = "Settings";
constexpr const char* kKeyUseKeys = "useKeys";
constexpr const char* kKeyUseAudio = "useAudio";
constexpr const char* kKeyUseWin = "useWin";
constexpr const char* kKeyHiScore = "hiScore";

// A missing file: Keyboard, sound on, full screen, no best score yet.
constexpr int kDefaultUseKeys = 0;
constexpr int kDefaultUseAudio = 1;
constexpr int kDefaultUseWin = 0;
constexpr int kDefaultHiScore = 0;
}  // namespace

void ReadSettingsAtStart(GameState& g, const std::string& directory) {
  SettingsStore store(directory);
  // Neither result matters: a missing file or group makes every read give its default.
  store.OpenSettings(kSettingsFileName);
  store.SelectGroup(kGroup);
  // The four keys in one pass: a huge file is scanned once, not once a key.
  SettingsStore::SettingRequest keys[] = {{kKeyUseKeys, kDefaultUseKeys},
                                          {kKeyUseAudio, kDefaultUseAudio},
                                          {kKeyUseWin, kDefaultUseWin},
                                          {kKeyHiScore, kDefaultHiScore}};
  store.ReadSettingValues(keys, std::size(keys));
  g.useKeys = keys[0].value;
  g.useAudio = keys[1].value;
  g.useWin = keys[2].value;
  g.hiScore = keys[3].value;
  store.CloseSettings();
}

void WriteSettingsAtEnd(const GameState& g, const std::string& directory) {
  SettingsStore store(directory);
  // A file that cannot be made is not reported: the run just ends.
  if (!store.CreateSettings(kSettingsFileName)) return;
  store.SelectGroup(kGroup);
  store.WriteSetting(kKeyUseKeys, g.useKeys);
  store.WriteSetting(kKeyUseAudio, g.useAudio);
  store.WriteSetting(kKeyUseWin, g.useWin);
  store.WriteSetting(kKeyHiScore, g.hiScore);
  store.CloseSettings();
}
