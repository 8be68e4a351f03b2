#pragma once
// Quendrix.ini read at the start of a run and saved at its end.
#include <cstdint>
#include <string>

struct GameState;

inline constexpr const char* kSettingsFileName = "Quendrix.ini";

// What the start of a run found under the settings file's name.
enum class SettingsAtStart {
  Read,     // the file was read
  NoFile,   // there is none: the defaults
  Refused,  // something is there that could not be read (locked, not ours, no file)
};

// Reads useKeys, useAudio, useWin and hiScore from Quendrix.ini in `directory`; a missing
// or unreadable file gives the defaults. A file that is there but cannot be read is said
// on stderr: the run must then leave it alone at the end (see SettingsAtStart::Refused).
SettingsAtStart ReadSettingsAtStart(GameState& g, const std::string& directory);

// How a save went.
struct SettingsSave {
  bool saved = false;
  bool said = false;    // not saved, and already said on stderr (a file kept as it was)
  bool noRoom = false;  // not saved for want of room or of a folder: another may take it
  std::string problem;  // when not saved: why, naming the file
};

// Rewrites the file from scratch with the four values; a save that fails leaves the old
// file whole. A file that can no longer be read is left as it is, and a link that may not
// be followed is not; both are said on stderr. Any other failure is only returned.
SettingsSave WriteSettingsAtEnd(const GameState& g, const std::string& directory);
// The end of a run of the game: as WriteSettingsAtEnd, but the file is read once more
// first, with the save lock held, and its best score is kept when it beats this run's:
// another copy of the game may have ended with a better one meanwhile. The options are
// this run's.
SettingsSave SaveSettingsAtEnd(const GameState& g, const std::string& directory);

// The settings file's path in `directory`, as the lines on stderr name it.
std::string SettingsPathIn(const std::string& directory);
// One line on stderr about the settings, as the program says them.
void SaySettingsProblem(const std::string& line);

// What a folder's settings file holds, for choosing between two of them.
struct SettingsFileSummary {
  bool exists = false;    // something is under the name
  bool readable = false;  // and it could be read
  std::int32_t hiScore = 0;
  std::int64_t modified = 0;  // when it was last written (ModifiedTime)
};
SettingsFileSummary SummarizeSettingsFile(const std::string& directory);
