// Must not compile: start-up lies below the program and cannot call back into it.
#include "app/program.h"
