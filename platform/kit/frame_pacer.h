#pragma once
#include <array>
#include <cstdint>
#include <functional>

// Holds the frame loop to a frame-rate cap: once a cap of N is set, Wait() returns only
// after more than 1/(N + 1) s has passed since its previous return. A slow frame is not
// caught up: the next interval counts from when the slow one really returned.
//
// It sleeps to the deadline itself, so a waiting loop costs next to nothing. A sleep wakes
// a little after its target (Linux some tens of microseconds, Wine's timer about a
// millisecond, a browser's timer anywhere in its whole milliseconds): the pacer learns how
// late most wakes come and sleeps that much earlier, so that most come a little early and
// spin out what is left, and the few others a little late. A clock whose sleep is coarse
// (Windows without a high-resolution timer) names a margin of its own on top.
class FramePacer {
 public:
  // No more is ever taken for lateness: a sleep later than this is a system held up.
  static constexpr std::int64_t kMaxLearntMarginNs = 2'000'000;
  // The lateness learnt is the fourth latest of the last sixteen sleeps': about four
  // wakes in five come before the deadline, so that late ones rarely hold a frame back
  // (with the median, half did, and a browser's rate fell under 75 a second), and a lone
  // late wake (the system busy for a moment) leaves no trace.
  static constexpr int kLatenessSamples = 16;
  static constexpr int kLatenessRank = 3;

  struct Clock {
    std::function<std::int64_t()> nowNs;             // monotonic, nanoseconds
    // Sleeps until about the given reading of nowNs; may wake early or late.
    std::function<void(std::int64_t)> sleepUntilNs;
    std::int64_t spinMarginNs = 0;
  };
  // std::chrono's monotonic clock and its sleep.
  static Clock SystemClock();

  FramePacer() : FramePacer(SystemClock()) {}
  explicit FramePacer(Clock clock) : clock_(std::move(clock)) {}

  // fps <= 0 removes the cap. The first interval counts from this call.
  void SetCap(int fps);
  int Cap() const { return fps_; }
  // Interval that must be exceeded between two returns, in nanoseconds (0: no cap).
  std::int64_t IntervalNs() const { return intervalNs_; }

  // Waits out the rest of the interval; returns at once with no cap.
  void Wait();
  // How long before the deadline sleeping stops now: the clock's margin and whatever
  // lateness of the sleep has been learnt.
  std::int64_t MarginNs() const;

 private:
  Clock clock_;
  int fps_ = 0;
  std::int64_t intervalNs_ = 0;
  std::int64_t lastReturnNs_ = 0;
  // How late the last sleeps woke, oldest overwritten first.
  std::array<std::int64_t, kLatenessSamples> lateness_{};
  int latenessCount_ = 0;
};

// True when waiting for the retrace of a display refreshing `refreshHz` times a second
// keeps a loop capped at `fps` at its cap: each capped frame then lasts a whole number of
// retraces (75 Hz, 150 Hz for 75). At any other rate the retrace would round every frame
// up to the next one (144 Hz: 72 frames a second, 120 Hz: 60), and the cap alone paces.
constexpr bool RetraceKeepsCap(int refreshHz, int fps) {
  return fps > 0 && refreshHz >= fps && refreshHz % fps == 0;
}
