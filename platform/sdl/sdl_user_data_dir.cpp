// The per-user folder for the settings when the executable's own folder cannot be written.
#include <SDL.h>

#include <cstdlib>

#include "platform/os/environment.h"
#include "platform/sdl/sdl_user_data_dir.h"

namespace {
// An empty organisation keeps the folder at .../share/Quendrix/ rather than one level deeper.
constexpr const char* kOrganisation = "";
constexpr const char* kApplication = "Quendrix";
}  // namespace

std::string UserDataDirectory() {
  // An empty XDG_DATA_HOME means "unset" to the desktop, but SDL would build "/Quendrix/"
  // from it, at the root of the file system.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '\0') {
    UnsetEnvironmentVariable("XDG_DATA_HOME");
  }
  // SDL_GetPrefPath needs no SDL_Init; it creates the folder and hands back our own copy.
  char* path = SDL_GetPrefPath(kOrganisation, kApplication);
  if (path == nullptr) return {};
  std::string dir = path;
  SDL_free(path);
  // SDL ends it with the system's own separator, a backslash on Windows.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}
