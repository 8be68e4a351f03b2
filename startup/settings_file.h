#pragma once
#include <string>

struct GameState;

inline constexpr const char* kSettingsFileName = "Quendrix.ini";

// Reads useKeys, useAudio, useWin and hiScore from Quendrix.ini in `directory`; a missing
// or unreadable file gives the defaults.
void ReadSettingsAtStart(GameState& g, const std::string& directory);
// Rewrites the file from scratch; a save that fails leaves the old file whole.
void WriteSettingsAtEnd(const GameState& g, const std::string& directory);
