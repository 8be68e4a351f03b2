#pragma once
#include <cstdint>
#include <functional>

// Holds the frame loop to a frame-rate cap: once a cap of N is set, Wait() returns only
// after more than 1/(N + 1) s has passed since its previous return. A slow frame is not
// caught up: the next interval counts from when the slow one really returned.
//
// It sleeps to the deadline itself, so a waiting loop costs next to nothing. Only a clock
// whose sleep cannot be trusted to wake close to its target (a browser's timer) names a
// margin: sleeping then stops that long before the deadline and the rest is spun.
class FramePacer {
 public:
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

 private:
  Clock clock_;
  int fps_ = 0;
  std::int64_t intervalNs_ = 0;
  std::int64_t lastReturnNs_ = 0;
};
