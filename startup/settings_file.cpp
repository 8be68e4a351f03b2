// Quendrix.ini read at start and saved at the end, through the store and the table of keys.
#include "startup/settings_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

#include "game/game_state.h"
#include "platform/os/file_system.h"
#include "startup/settings_keys.h"
#include "startup/settings_store.h"

namespace {
std::string PathIn(const std::string& directory) {
  if (directory.empty() || directory.back() == '/' || directory.back() == '\\') {
    return directory + kSettingsFileName;
  }
  return directory + "/" + kSettingsFileName;
}

void Say(const std::string& line) { std::fprintf(stderr, "Quendrix: %s\n", line.c_str()); }

// The values of the file open in `store`, or the defaults for what it lacks.
void ReadAll(SettingsStore& store, GameState& g) {
  store.SelectGroup(kSettingsGroup);
  // Every key in one pass: a huge file is scanned once, not once a key.
  std::array<SettingsStore::SettingRequest, std::size(kSettingKeys)> requests;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    requests[i].key = kSettingKeys[i].name;
    requests[i].fallback = kSettingKeys[i].defaultValue;
  }
  store.ReadSettingValues(requests.data(), requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) g.*kSettingKeys[i].field = requests[i].value;
}

// Reads the file quietly: what was found, and the values (the defaults without a file).
SettingsAtStart ReadQuietly(GameState& g, const std::string& directory) {
  SettingsStore store(directory);
  const bool opened = store.OpenSettings(kSettingsFileName) != 0;
  const bool refused = !opened && store.OpenRefused();
  // A missing group makes every read give its default, as does no file at all.
  ReadAll(store, g);
  store.CloseSettings();
  return opened ? SettingsAtStart::Read : refused ? SettingsAtStart::Refused : SettingsAtStart::NoFile;
}
}  // namespace

SettingsAtStart ReadSettingsAtStart(GameState& g, const std::string& directory) {
  const SettingsAtStart found = ReadQuietly(g, directory);
  if (found == SettingsAtStart::Refused) {
    Say(PathIn(directory) +
        " is there but could not be read: playing with the default options; the file is "
        "left as it is");
  }
  return found;
}

namespace {
SettingsSave Write(const GameState& g, const std::string& directory, bool keepBest) {
  SettingsStore store(directory);
  // A link that may not be followed is said at once; any other failure is the caller's to
  // tell, since another folder may yet take the file.
  if (!store.CreateSettings(kSettingsFileName)) {
    if (!store.CreateRefusal().empty()) {
      Say("the settings were not saved: " + store.CreateRefusal());
      return {false, true, false, store.CreateRefusal()};
    }
    return {false, false, store.SaveHadNoRoom(),
            PathIn(directory) + " could not be written: " + store.SaveProblem()};
  }
  GameState now;
  if (ReadQuietly(now, directory) == SettingsAtStart::Refused) {
    // The store, dropped unfinished, removes its temporary: the file stays as it is.
    Say(PathIn(directory) + " could not be read at the end: the settings were not saved");
    return {false, true, false, PathIn(directory) + " could not be read at the end"};
  }
  // The options are this run's; the best score may be another copy's.
  store.SelectGroup(kSettingsGroup);
  for (const SettingKey& key : kSettingKeys) {
    const bool best = keepBest && key.field == &GameState::hiScore;
    store.WriteSetting(key.name, best ? std::max(g.hiScore, now.hiScore) : g.*key.field);
  }
  store.CloseSettings();
  if (!store.SaveProblem().empty()) {
    return {false, false, store.SaveHadNoRoom(),
            PathIn(directory) + " could not be written: " + store.SaveProblem()};
  }
  return {true, false, false, {}};
}
}  // namespace

SettingsSave WriteSettingsAtEnd(const GameState& g, const std::string& directory) {
  return Write(g, directory, false);
}

SettingsSave SaveSettingsAtEnd(const GameState& g, const std::string& directory) {
  return Write(g, directory, true);
}

std::string SettingsPathIn(const std::string& directory) { return PathIn(directory); }

void SaySettingsProblem(const std::string& line) { Say(line); }

SettingsFileSummary SummarizeSettingsFile(const std::string& directory) {
  SettingsFileSummary summary;
  if (!PathExists(PathIn(directory))) return summary;
  GameState g;
  // A link that leads nowhere is no file: it reads as none, as at the start of a run.
  const SettingsAtStart found = ReadQuietly(g, directory);
  summary.exists = found != SettingsAtStart::NoFile;
  summary.readable = found == SettingsAtStart::Read;
  summary.hiScore = g.hiScore;
  ModifiedTime(PathIn(directory), summary.modified);
  return summary;
}
