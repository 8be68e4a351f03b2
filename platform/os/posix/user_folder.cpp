// The per-user folder by the XDG base directory rules.
#include "platform/os/user_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Folders made on the way are the user's alone, as the XDG rules ask of the data folder.
constexpr mode_t kPrivateFolder = 0700;

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The home folder: HOME, or the user database's entry when HOME is unset, empty or
// relative (a service or a cron job may start the game with no HOME at all).
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); Absolute(home)) return home;
  if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && Absolute(user->pw_dir))
    return user->pw_dir;
  return {};
}

// Makes every missing folder of `path`; the reason when one cannot be made.
std::string MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0) {
      if (::mkdir(part.c_str(), kPrivateFolder) != 0 && errno != EEXIST)
        return part + " could not be made: " + std::strerror(errno);
      if (::stat(part.c_str(), &st) != 0) return part + " could not be made";
    }
    if (!S_ISDIR(st.st_mode)) return part + " is not a folder";
    if (slash == std::string::npos) return {};
  }
}
}  // namespace

UserFolder UserDataFolder(const std::string& program) {
  std::string data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); Absolute(xdg)) {
    data = xdg;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) return {{}, "no home folder: HOME is not set and the user database names none"};
    data = home + "/.local/share";
  }
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  const std::string folder = data + "/" + program;
  if (std::string why = MakeFolders(folder); !why.empty()) return {{}, why};
  return {folder + "/"};
}
