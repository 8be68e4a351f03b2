// On Windows the frame is the window's own style, and SDL's own wait and its own order of
// video drivers serve; there is no X server to ask about its GPU.
#include <SDL2/SDL_syswm.h>
#include <windows.h>

#include "platform/kit/desktop_scale.h"
#include "platform/sdl/sdl_x11_window.h"

void SetDialogFrame(SDL_Window* window, int x, int y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WINDOWS)
    return;
  HWND hwnd = info.info.win.window;
  RECT frame{};
  if (GetClientRect(hwnd, &frame) == 0) return;
  // SDL's fixed-size window carries a minimise box: a dialog's frame has none.
  const LONG_PTR style =
      (GetWindowLongPtrW(hwnd, GWL_STYLE) & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) |
      WS_CAPTION | WS_SYSMENU;
  SetWindowLongPtrW(hwnd, GWL_STYLE, style);
  // The outer rectangle that keeps the client area's size under the new frame, with its
  // corner where it was asked for.
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  if (AdjustWindowRectEx(&frame, static_cast<DWORD>(style), FALSE, exStyle) == 0) return;
  SetWindowPos(hwnd, nullptr, x, y, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool WaitX11Event(SDL_Window*, SDL_Event&) { return false; }

const char* DisplayDrivers() { return nullptr; }

// The program declares itself aware of each monitor's DPI (its manifest): Windows then
// reports the monitor's own DPI and leaves the window's pixels alone.
int DesktopScalePercent() {
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0) return kUnscaledPercent;
  return ScalePercentFromDpi(static_cast<int>(dpi + 0.5f));
}

bool X11ServerRendersWithGpu(SDL_Window*) { return false; }
