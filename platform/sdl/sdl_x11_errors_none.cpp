// Without X11 there is no stray error of the blocking event wait to survive.
#include "platform/sdl/sdl_x11_errors.h"

void IgnoreStrayWakeupErrors() {}
