// The pacer's sleep on POSIX systems: an absolute deadline on the monotonic clock, which
// is the one std::chrono::steady_clock reads, so no time passes between reading the clock
// and starting the sleep that the sleep would not know of.
#include "platform/os/precise_sleep.h"

#include <time.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <chrono>
#include <thread>

namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
}  // namespace

void SleepUntilSteadyNs(std::int64_t deadlineNs) {
#if defined(__linux__)
  // Linux may let a sleeping thread's wake slip by its timer slack, 50 us by default, to
  // gather wake-ups; for the one thread that paces frames, a nanosecond (set once).
  static const bool slackSet = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)slackSet;
  const timespec deadline{static_cast<time_t>(deadlineNs / kNsPerSecond),
                          static_cast<long>(deadlineNs % kNsPerSecond)};
  // A signal handled meanwhile ends the sleep early: it goes on to the same deadline.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
#else
  using std::chrono::steady_clock;
  std::this_thread::sleep_until(steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)));
#endif
}

std::int64_t SleepSpinMarginNs() { return 0; }
