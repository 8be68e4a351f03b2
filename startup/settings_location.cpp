// Which folder's Quendrix.ini a run reads and where it writes it.
#include "startup/settings_location.h"

#include <string>

namespace {
// The folder to read between `write` and `other`: the better file, the one written when
// the other is missing or unreadable.
SettingsLocation Choose(const std::string& write, const std::string& other,
                        const SettingsFileLook& look) {
  if (other.empty() || other == write) return SettingsLocation(write);
  // Mostly there is no other file: then this one is read once, by the start of the run.
  const SettingsFileSummary theirs = look(other);
  if (!theirs.readable) return SettingsLocation(write);
  const SettingsFileSummary mine = look(write);
  if (mine.exists && !mine.readable) return SettingsLocation(write);
  const bool theirsBetter = !mine.exists || theirs.hiScore > mine.hiScore ||
                            (theirs.hiScore == mine.hiScore && theirs.modified > mine.modified);
  return theirsBetter ? SettingsLocation(other, write) : SettingsLocation(write);
}
}  // namespace

SettingsLocation ChooseSettingsLocation(const std::string& exeDir,
                                        const UserDirectorySource& userDirectory,
                                        const DirectoryWritable& writable,
                                        const SettingsFileLook& look) {
  const UserFolder user = userDirectory ? userDirectory() : UserFolder();
  const std::string& userDir = user.path;
  std::string write = exeDir;
  if ((exeDir.empty() || !writable(exeDir)) && !userDir.empty()) write = userDir;
  SettingsLocation chosen = Choose(write, write == exeDir ? userDir : exeDir, look);
  if (write == exeDir && userDir != exeDir) chosen.fallback = userDir;
  if (userDir.empty()) chosen.noUserFolder = user.problem;
  return chosen;
}

SettingsSave KeepSettingsAtEnd(const GameState& g, const SettingsLocation& where) {
  const SettingsSave first = SaveSettingsAtEnd(g, where.write);
  if (first.saved || first.said) return first;
  // Only a folder that had no room moves the file: a file that may not be written (write-
  // protected, say) is the player's to keep as it is.
  if (first.noRoom && !where.fallback.empty()) {
    const SettingsSave second = SaveSettingsAtEnd(g, where.fallback);
    if (second.saved) {
      SaySettingsProblem(first.problem + ": the settings were saved in " +
                         SettingsPathIn(where.fallback) + " instead");
    } else if (!second.said) {
      SaySettingsProblem("the best score cannot be kept: " + first.problem + "; " +
                         second.problem);
    }
    return second;
  }
  std::string why = first.problem;
  if (!where.noUserFolder.empty()) why += "; and there is no per-user folder: " + where.noUserFolder;
  SaySettingsProblem("the best score cannot be kept: " + why);
  return first;
}
