// Which folder's Quendrix.ini a run reads and where it writes it.
#include "startup/settings_location.h"

#include <string>

SettingsLocation ChooseSettingsLocation(const std::string& exeDir,
                                        const UserDirectorySource& userDirectory,
                                        const DirectoryWritable& writable,
                                        const SettingsFileLook& look) {
  const std::string userDir = userDirectory ? userDirectory() : std::string();
  std::string write = exeDir;
  if ((exeDir.empty() || !writable(exeDir)) && !userDir.empty()) write = userDir;
  const std::string& other = write == exeDir ? userDir : exeDir;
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
