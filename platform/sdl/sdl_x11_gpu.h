#pragma once
#include <SDL2/SDL.h>

// True when the X server showing `window` renders with a GPU that OpenGL programs can use
// too; asked of the server, without loading OpenGL. False on other video drivers.
bool X11ServerRendersWithGpu(SDL_Window* window);
