#include "startup/settings_location.h"

#include <string>

#include "startup/settings_file.h"

SettingsLocation ChooseSettingsLocation(const std::string& exeDir,
                                        const UserDirectorySource& userDirectory,
                                        const DirectoryWritable& writable,
                                        const PathCheck& exists) {
  if (!exeDir.empty() && writable(exeDir)) return SettingsLocation(exeDir);
  std::string userDir = userDirectory ? userDirectory() : std::string();
  if (userDir.empty()) return SettingsLocation(exeDir);
  if (exists(userDir + kSettingsFileName) || exeDir.empty()) return SettingsLocation(userDir);
  return SettingsLocation(exeDir, userDir);
}
