// What only X11 offers: the dialog frame through the Motif hints, the X server's GPU question.
#include "platform/sdl/sdl_x11_window.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>
#include <initializer_list>

#include "platform/kit/desktop_scale.h"
#include "platform/os/signals.h"

namespace {
// The Motif window manager hints: which of the frame's functions and decorations the
// window wants.
struct MotifWmHints {
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long kHintsFunctions = 1UL << 0;
constexpr unsigned long kHintsDecorations = 1UL << 1;
constexpr unsigned long kFunctionMove = 1UL << 2;
constexpr unsigned long kFunctionClose = 1UL << 5;
constexpr unsigned long kDecorBorder = 1UL << 1;
constexpr unsigned long kDecorTitle = 1UL << 3;
constexpr unsigned long kDecorMenu = 1UL << 4;

// A signal taken by another thread does not wake this one: look again now and then.
constexpr int kWaitBackstopMs = 1000;

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  if (window == nullptr) return false;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}
}  // namespace

void SetDialogFrame(SDL_Window* window, int, int) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return;
  Display* display = info.info.x11.display;
  const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  MotifWmHints hints{kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose,
                     kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
  // Format 32 is an array of longs to Xlib, whatever their size.
  XChangeProperty(display, info.info.x11.window, atom, atom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&hints), sizeof hints / sizeof(long));
  XFlush(display);
}

bool WaitX11Event(SDL_Window* window, SDL_Event& event) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  Display* display = info.info.x11.display;
  // SDL turns a caught SIGTERM or SIGINT into its quit event when it next looks at its
  // queue: the gate makes one that comes while it looks end the wait below at once.
  QuitSignalGate gate;
  for (;;) {
    // SDL reads every X event already sent, and every signal caught.
    if (SDL_PollEvent(&event) != 0) return true;
    // Sends what is buffered (the paint just made) and takes in what has arrived since.
    if (XEventsQueued(display, QueuedAfterFlush) > 0) continue;
    if (!gate.WaitForInput(ConnectionNumber(display), kWaitBackstopMs)) break;
  }
  // The connection is gone: nothing will ever come, which the caller reads as the end.
  std::memset(&event, 0, sizeof event);
  event.type = SDL_QUIT;
  return true;
}

const char* DisplayDrivers() {
  // Wayland is only asked when a compositor is announced; its library complains on
  // standard error otherwise.
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return wayland != nullptr && *wayland != '\0' ? "x11,wayland" : "x11";
}

int DesktopScalePercent() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return kUnscaledPercent;
  // SDL keeps its connection to itself until a window exists; the windows' size is
  // needed before. The database is the root window's property, as the server keeps it.
  Display* display = XOpenDisplay(nullptr);
  const int percent = X11DesktopScalePercent(
      SDL_getenv("GDK_SCALE"), display != nullptr ? XResourceManagerString(display) : nullptr);
  if (display != nullptr) XCloseDisplay(display);
  return percent;
}

// A server rendering with a GPU offers DRI3 (Mesa's drivers, through glamor) or NVIDIA's
// own GLX; one without either (the dummy driver, Xvfb, a remote display) leaves OpenGL to
// a software rasteriser in the program. DRI2 says nothing: the server loads it always.
bool X11ServerRendersWithGpu(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  int opcode = 0;
  int event = 0;
  int error = 0;
  for (const char* extension : {"DRI3", "NV-GLX"}) {
    if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
  }
  return false;
}
