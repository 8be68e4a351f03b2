#pragma once
#include <SDL2/SDL.h>

#include "platform/os_event.h"

// The program's view of one SDL event: close requests (close box, the window manager's
// close, Alt+F4 as the window manager gives it, SDL_QUIT from SIGTERM or session end),
// keys as DirectInput codes with the Shift flag, the left mouse button and motion in
// client coordinates, repaint and focus changes; everything else is Other.
OsEvent TranslateSdlEvent(const SDL_Event& e);
