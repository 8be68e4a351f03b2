// The program in a web page: the same run as on the desktop, on the SDL driver with the
// page's pieces, its settings in the page's persistent folder.
#include "app/program.h"
#include "platform/kit/baked_text.h"
#include "platform/os/file_system.h"
#include "platform/sdl/sdl_devices.h"
#include "platform/web/page.h"
#include "platform/web/web_devices.h"
#include "startup/settings_location.h"

int main() {
  int code = 0;
  RunOutcome outcome;
  {
    auto devices = MakeWebDevices(MakeSdlDevices(MakePagePads()));
    auto text = MakeGameTextPainter();
    // A page has no folder of its own to write beside the executable: the persistent
    // folder takes the per-user folder's place.
    code = RunProgram(*devices, *text,
                      ChooseSettingsLocation(ExecutableDirectory(), PersistentFolder), &outcome);
  }
  // The devices are gone (sound stopped, canvas released) before the page says so.
  PageShowRunEnded(outcome.played, outcome.score, outcome.hiScore);
  return code;
}
