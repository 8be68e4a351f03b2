// Without X11 the frame comes from the video driver's own window style, SDL's own wait is
// the wait, and SDL's own order of video drivers the order.
#include "platform/sdl/sdl_x11_window.h"

void SetDialogFrame(SDL_Window*, int, int) {}

bool WaitX11Event(SDL_Window*, SDL_Event&) { return false; }

const char* DisplayDrivers() { return nullptr; }

// The compositor, or the page, scales the window itself.
int DesktopScalePercent() { return 100; }

// No server to ask: the window surface presents.
bool X11ServerRendersWithGpu(SDL_Window*) { return false; }
