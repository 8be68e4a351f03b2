// Signals over POSIX calls.
#include "platform/os/signals.h"

#include <signal.h>


namespace {
// Whatever answers SIGTERM at that moment (SDL turns it into a quit request) answers the
// hang-up too. raise is safe inside a signal handler.
void PassOnAsTerminate(int) { raise(SIGTERM); }
}  // namespace

void EndOnHangUpAsOnTerminate() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction pass {};
  pass.sa_handler = PassOnAsTerminate;
  sigemptyset(&pass.sa_mask);
  sigaction(SIGHUP, &pass, nullptr);
}
