#pragma once
#include <SDL2/SDL.h>

// The pieces of the window system that SDL leaves to its user on X11, and the one it
// leaves on Windows (the dialog frame). Each does nothing (and says so where it matters)
// under another video driver.

// Gives a window the frame of a dialog: a title bar with the system menu and the close
// box, no minimise or maximise button, no resizing; its client area keeps its size and
// the frame's outer top-left corner stands at (x, y). Window managers read the Motif
// hints when the window is mapped, so this goes between creating the window hidden and
// showing it. X11 window managers already place a window by its frame's corner; Windows
// places SDL's windows by their client area, so there the frame is moved.
void SetDialogFrame(SDL_Window* window, int x, int y);

// Waits, without CPU, for the next event of SDL's queue, with `window` showing. False
// when this driver is not X11: the caller then uses SDL_WaitEvent. SDL's own wait wakes
// itself with a message sent to the window over a second X connection; nothing orders
// that connection against the main one, so the window can be destroyed first and the
// server's BadWindow answer ends the program at SDL_Quit. This wait sends nothing.
bool WaitX11Event(SDL_Window* window, SDL_Event& event);

// The video drivers that show windows on a real display, in the order to try them unless
// the user names one; nullptr where SDL's own order already starts with the system's
// window driver (Windows). On X11 systems SDL left to itself would end on its off-screen
// driver, where windows "exist" that nobody sees and the options window would wait
// forever.
const char* DisplayDrivers();

// How much the desktop scales what it draws, in per cent (100: not at all): on X11 from
// GDK_SCALE or the resource database's Xft.dpi, on Windows from the primary monitor's DPI.
// 100 under other video drivers (a Wayland compositor scales a window itself).
int DesktopScalePercent();

// True when the X server showing `window` renders with a GPU that OpenGL programs can use
// too; asked of the server, without loading OpenGL. False on other video drivers.
bool X11ServerRendersWithGpu(SDL_Window* window);
