#pragma once
#include <cstdint>
#include <functional>

// Holds the frame loop to a frame-rate cap: once a cap of N is set, Wait() returns only
// after more than 1/(N + 1) s has passed since its previous return. A slow frame is not
// caught up: the next interval counts from when the slow one really returned.
//
// It sleeps through most of the interval and spins only for the last part, so a waiting
// loop costs a few per cent of a core instead of all of it.
class FramePacer {
 public:
  // Sleeping stops this long before the deadline, which leaves room for the sleep
  // waking up late (typically tens of microseconds here); the rest is spun.
  static constexpr std::int64_t kSpinMarginNs = 500'000;

  struct Clock {
    std::function<std::int64_t()> nowNs;                  // monotonic, nanoseconds
    std::function<void(std::int64_t)> sleepUntilNs;       // may wake a little late
    // A clock whose sleep already stops short of its target (a browser's whole
    // milliseconds) needs less.
    std::int64_t spinMarginNs = kSpinMarginNs;
  };
  // The high-resolution monotonic counter and the system's sleep.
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

 private:
  Clock clock_;
  int fps_ = 0;
  std::int64_t intervalNs_ = 0;
  std::int64_t lastReturnNs_ = 0;
};

// True when waiting for the retrace of a display refreshing `refreshHz` times a second
// keeps a loop capped at `fps` at its cap: each capped frame then lasts a whole number of
// retraces (75 Hz, 150 Hz for 75). At any other rate the retrace would round every frame
// up to the next one (144 Hz: 72 frames a second, 120 Hz: 60), and the cap alone paces.
constexpr bool RetraceKeepsCap(int refreshHz, int fps) {
  return fps > 0 && refreshHz >= fps && refreshHz % fps == 0;
}
