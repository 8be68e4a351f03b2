// The desktop program: the SDL driver, the baked-glyph text and the settings' folders, then
// the run.
#include "app/program.h"
#include "platform/kit/baked_text.h"
#include "platform/os/file_system.h"
#include "platform/os/signals.h"
#include "platform/sdl/sdl_devices.h"
#include "platform/sdl/sdl_user_data_dir.h"
#include "startup/settings_location.h"

// The game takes no command-line arguments.
int main() {
  EndOnHangUpAsOnTerminate();
  auto devices = MakeSdlDevices();
  auto text = MakeGameTextPainter();
  return RunProgram(*devices, *text,
                    ChooseSettingsLocation(ExecutableDirectory(), UserDataDirectory));
}
