// The pacer's sleep on Windows. A plain Sleep wakes on the system's timer tick, 15.6 ms
// by default, longer than a whole frame at 75 Hz; a high-resolution waitable timer wakes
// within a fraction of a millisecond. Where the system has none (before Windows 10 1803),
// the tick is raised to 1 ms for the rest of the run instead.
#include "platform/os/precise_sleep.h"

#include <windows.h>
#include <timeapi.h>

#include <chrono>
#include <thread>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

// One timer for the process's one sleeping thread, made on first use and kept.
HANDLE HighResolutionTimer() {
  static const HANDLE timer = [] {
    HANDLE t = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
    if (t == nullptr) ::timeBeginPeriod(1);
    return t;
  }();
  return timer;
}

}  // namespace

void SleepUntilSteadyNs(std::int64_t deadlineNs) {
  using std::chrono::steady_clock;
  const std::int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 steady_clock::now().time_since_epoch())
                                 .count();
  if (deadlineNs <= nowNs) return;
  const HANDLE timer = HighResolutionTimer();
  if (timer != nullptr) {
    // Negative: relative, in units of 100 ns.
    LARGE_INTEGER due;
    due.QuadPart = -((deadlineNs - nowNs) / 100);
    if (due.QuadPart < 0 && ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      ::WaitForSingleObject(timer, INFINITE);
      return;
    }
  }
  std::this_thread::sleep_until(steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)));
}
