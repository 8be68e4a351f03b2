// The process environment over POSIX calls.
#include "platform/os/environment.h"

#include <cstdlib>

void UnsetEnvironmentVariable(const char* name) { ::unsetenv(name); }

// POSIX streams never translate line ends.
void UseBinaryStandardStreams() {}
