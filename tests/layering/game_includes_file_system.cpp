// Must not compile: the rules touch no file; only start-up and the program reach the disk.
#include "platform/os/file_system.h"
