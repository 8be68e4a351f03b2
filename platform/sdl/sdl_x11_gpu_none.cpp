// Without X11 no server is asked: the window surface presents.
#include "platform/sdl/sdl_x11_gpu.h"

bool X11ServerRendersWithGpu(SDL_Window*) { return false; }
