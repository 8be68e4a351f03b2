/*
 * Makes the devices and the text painter, keeps both alive while RunProgram runs, and returns its
 * result as exit status.
 */
#include "game/program.h"
#include "platform/executable_dir.h"
#include "platform/sdl_devices.h"
#include "platform/user_data_dir.h"
#include "startup/settings_location.h"

// The game takes no command-line arguments.
int main() {
  auto devices = MakeSdlDevices();
  auto text = MakeGameTextPainter();
  return RunProgram(*devices, *text,
                    ChooseSettingsDirectory(ExecutableDirectory(), UserDataDirectory));
}
