// The pacer's sleep on POSIX systems: nanosleep already wakes within tens of microseconds.
#include "platform/os/precise_sleep.h"

#include <chrono>
#include <thread>

void SleepUntilSteadyNs(std::int64_t deadlineNs) {
  using std::chrono::steady_clock;
  std::this_thread::sleep_until(steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)));
}
