// The process environment over the Windows API.
#include "platform/os/environment.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "text_conversion.h"

void UnsetEnvironmentVariable(const char* name) {
  ::SetEnvironmentVariableW(WideFromUtf8(name).c_str(), nullptr);
  // The C runtime keeps a copy of its own, which getenv reads.
  ::_putenv_s(name, "");
}

void UseBinaryStandardStreams() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

// A GUI program on Windows has no standard streams to lose: its handles are its own.
void OpenMissingStandardStreams() {}
