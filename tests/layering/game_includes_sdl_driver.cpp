// Must not compile: the game reaches the system through the platform services only.
#include "platform/sdl/sdl_devices.h"
