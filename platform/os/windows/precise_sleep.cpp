// The pacer's sleep on Windows. A plain Sleep wakes on the system's timer tick, 15.6 ms
// by default, longer than a whole frame at 75 Hz; a high-resolution waitable timer wakes
// within a fraction of a millisecond. Where the system has none (before Windows 10 1803,
// some Wine versions), the tick is raised to 1 ms for the rest of the run instead, and the
// pacer spins the last part of each wait.
#include "platform/os/precise_sleep.h"

#include <windows.h>
#include <timeapi.h>

#include <chrono>
#include <thread>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

// With the 1 ms tick a sleep wakes up to about a tick and a half late.
constexpr std::int64_t kCoarseTimerMarginNs = 2'000'000;
// The timer counts in units of 100 ns.
constexpr std::int64_t kNsPerTimerUnit = 100;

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

std::int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void SleepUntilSteadyNs(std::int64_t deadlineNs) {
  const HANDLE timer = HighResolutionTimer();
  // The timer takes a time from now (its absolute times follow the wall clock, which may
  // be set meanwhile): a wake before the deadline sleeps again for what is left.
  for (std::int64_t now = SteadyNowNs(); now < deadlineNs; now = SteadyNowNs()) {
    LARGE_INTEGER due;
    // Negative: relative. Rounded up, so as not to wake early.
    due.QuadPart = -((deadlineNs - now + kNsPerTimerUnit - 1) / kNsPerTimerUnit);
    if (timer == nullptr || !::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      std::this_thread::sleep_until(
          std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)));
      return;
    }
    ::WaitForSingleObject(timer, INFINITE);
  }
}

std::int64_t SleepSpinMarginNs() { return HighResolutionTimer() != nullptr ? 0 : kCoarseTimerMarginNs; }
