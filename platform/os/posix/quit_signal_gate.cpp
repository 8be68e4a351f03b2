// The quit-signal gate over POSIX calls. A file of its own: only the X11 wait uses it,
// and a build without X11 then links none of it.
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <cstring>

#include "platform/os/signals.h"

namespace {
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
static_assert(sizeof(sigset_t) <= sizeof(QuitSignalGate::SavedMask),
              "the saved mask must fit its room");
}  // namespace

QuitSignalGate::QuitSignalGate() {
  sigset_t quit, saved;
  sigemptyset(&quit);
  for (int s : kQuitSignals) sigaddset(&quit, s);
  pthread_sigmask(SIG_BLOCK, &quit, &saved);
  std::memcpy(saved_.bytes, &saved, sizeof saved);
}

QuitSignalGate::~QuitSignalGate() {
  sigset_t saved;
  std::memcpy(&saved, saved_.bytes, sizeof saved);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

bool QuitSignalGate::WaitForInput(int descriptor, int timeoutMs) {
  sigset_t saved;
  std::memcpy(&saved, saved_.bytes, sizeof saved);
  pollfd fd{descriptor, POLLIN, 0};
  const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  // The mask of before, and with it the requests to end, only for the wait itself.
  if (ppoll(&fd, 1, &timeout, &saved) < 0) return errno == EINTR;
  return (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}
