// Must not compile: the null driver stands beside the SDL driver and needs none of it.
#include "platform/sdl/sdl_devices.h"
