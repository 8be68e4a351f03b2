#include "startup/settings_location.h"

#include <string>

std::string ChooseSettingsDirectory(const std::string& exeDir,
                                    const UserDirectorySource& userDirectory,
                                    const DirectoryWritable& writable) {
  if (!exeDir.empty() && writable(exeDir)) return exeDir;
  std::string userDir = userDirectory ? userDirectory() : std::string();
  return userDir.empty() ? exeDir : userDir;
}
