// Signals on Windows: a GUI program gets no hang-up, so there is nothing to pass on. The
// quit-signal gate is the X11 wait's alone and is not built here.
#include "platform/os/signals.h"

void EndOnHangUpAsOnTerminate() {}
