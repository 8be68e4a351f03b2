// The desktop program: the SDL driver, the baked-glyph text and the settings' folders, then
// the run.
#include "app/program.h"
#include "platform/kit/baked_text.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/signals.h"
#include "platform/os/user_folder.h"
#include "platform/sdl/sdl_devices.h"
#include "startup/settings_location.h"

namespace {
constexpr const char* kUserFolderName = "Quendrix";
}

// The game takes no command-line arguments.
int main() {
  // First of all: a library's first open file must not become standard output.
  OpenMissingStandardStreams();
  EndOnHangUpAsOnTerminate();
  auto devices = MakeSdlDevices();
  auto text = MakeGameTextPainter();
  return RunProgram(*devices, *text,
                    ChooseSettingsLocation(ExecutableDirectory(),
                                           [] { return UserDataFolder(kUserFolderName); }));
}
