// The system's sleep to a deadline: never early, at once for a past deadline, through signals.
#include "platform/os/precise_sleep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#if defined(__linux__)
#include <signal.h>
#include <sys/time.h>
#endif

namespace {

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Never back before the deadline, however near or far (or past) it is.
TEST(PreciseSleep, NeverReturnsBeforeTheDeadline) {
  for (const std::int64_t aheadNs :
       {std::int64_t{-5'000'000}, std::int64_t{0}, std::int64_t{50'000}, std::int64_t{1'000'000},
        std::int64_t{7'500'000}}) {
    const std::int64_t deadline = NowNs() + aheadNs;
    SleepUntilSteadyNs(deadline);
    EXPECT_GE(NowNs(), deadline) << aheadNs << " ns ahead";
  }
}

// A deadline already past costs no sleep at all (a slow frame must not be held further).
TEST(PreciseSleep, APastDeadlineReturnsAtOnce) {
  const std::int64_t start = NowNs();
  SleepUntilSteadyNs(start - 1'000'000'000);
  EXPECT_LT(NowNs() - start, 50'000'000);
}

#if defined(__linux__)
int alarms = 0;
void CountAlarm(int) { ++alarms; }

// A signal handled during the sleep (the program's own hang-up and terminate handlers)
// does not end it early.
TEST(PreciseSleep, ASignalDuringTheSleepDoesNotEndItEarly) {
  struct sigaction action {};
  action.sa_handler = CountAlarm;
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
  alarms = 0;
  itimerval timer{};
  timer.it_value.tv_usec = 2'000;  // 2 ms into a 20 ms sleep
  ASSERT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);
  const std::int64_t deadline = NowNs() + 20'000'000;
  SleepUntilSteadyNs(deadline);
  const std::int64_t woke = NowNs();
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(alarms, 1);
  EXPECT_GE(woke, deadline);
}

// The pacer spins nothing here: Linux sleeps to an absolute deadline.
TEST(PreciseSleep, LinuxNeedsNoSpin) { EXPECT_EQ(SleepSpinMarginNs(), 0); }
#endif

}  // namespace
