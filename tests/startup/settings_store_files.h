#pragma once
// What the settings store's read/write cases and its POSIX-only cases share: the game's
// own file, an older file a save must not lose, a folder's entries, a save of new scores.
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "startup/settings_file.h"

inline const std::string kExampleFile =
    "[Settings]\r\nuseKeys = 0\r\nuseAudio = 1\r\nuseWin = 0\r\nhiScore = 1230\r\n";

// A file the player kept, which a failed save must leave byte for byte.
inline const std::string kOldFileWithAComment = kExampleFile + "; a comment the player wrote\r\n";

inline std::vector<std::string> Entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  return names;
}

inline void SaveNewScores(const std::string& dir) {
  GameState g;
  g.useWin = 1;
  g.hiScore = 999999;
  WriteSettingsAtEnd(g, dir);
}
