#pragma once
// The settings kept between runs: each key of the settings file with its default and the
// GameState field it fills, in one table that the start-up, the options window and the
// settings file share.
#include <cstdint>

#include "game/game_state.h"

// The file's one group, which holds every key.
inline constexpr const char* kSettingsGroup = "Settings";

struct SettingKey {
  const char* name;
  std::int32_t defaultValue;  // for a missing file, group or key
  std::int32_t GameState::*field;
};

// In the file's order.
inline constexpr SettingKey kSettingKeys[] = {
    {"useKeys", 0, &GameState::useKeys},
    {"useAudio", 1, &GameState::useAudio},
    {"useWin", 0, &GameState::useWin},
    {"hiScore", 0, &GameState::hiScore},
};

// Whether `field` is one that the settings keep.
constexpr bool IsSetting(std::int32_t GameState::*field) {
  for (const SettingKey& key : kSettingKeys) {
    if (key.field == field) return true;
  }
  return false;
}

// Every setting at its default, as a run without a settings file starts.
inline void SetDefaultSettings(GameState& g) {
  for (const SettingKey& key : kSettingKeys) g.*key.field = key.defaultValue;
}
