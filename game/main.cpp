#include "game/program.h"
#include "platform/executable_dir.h"
#include "platform/sdl_devices.h"

// The game takes no command-line arguments.
int main() {
  auto devices = MakeSdlDevices();
  auto text = MakeGameTextPainter();
  return RunProgram(*devices, *text, ExecutableDirectory());
}
