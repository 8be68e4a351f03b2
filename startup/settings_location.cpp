#include "startup/settings_location.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
// Hidden and unique, so it cannot clash with a real file or with a second copy starting.
constexpr const char* kProbeTemplate = ".Quendrix-probe-XXXXXX";
}  // namespace

bool CanCreateFilesIn(const std::string& directory) {
  if (directory.empty()) return false;
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += kProbeTemplate;
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  close(fd);
  unlink(name.data());
  return true;
}

std::string ChooseSettingsDirectory(const std::string& exeDir,
                                    const UserDirectorySource& userDirectory,
                                    const DirectoryWritable& writable) {
  if (!exeDir.empty() && writable(exeDir)) return exeDir;
  std::string userDir = userDirectory ? userDirectory() : std::string();
  return userDir.empty() ? exeDir : userDir;
}
