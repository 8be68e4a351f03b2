// Must not compile: the game does not link start-up, so start-up's headers are out of reach.
#include "startup/settings_file.h"
