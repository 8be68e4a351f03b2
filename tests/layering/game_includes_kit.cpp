// Must not compile: the drivers' kit (pacer, frame log, scaled layout) is not the game's.
#include "platform/kit/frame_pacer.h"
