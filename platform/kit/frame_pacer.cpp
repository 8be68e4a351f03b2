#include "platform/kit/frame_pacer.h"

#include <chrono>
#include <thread>

namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
}  // namespace

FramePacer::Clock FramePacer::SystemClock() {
  using std::chrono::steady_clock;
  Clock c;
  c.nowNs = [] {
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            steady_clock::now().time_since_epoch())
            .count());
  };
  c.sleepUntilNs = [](std::int64_t ns) {
    std::this_thread::sleep_until(steady_clock::time_point(std::chrono::nanoseconds(ns)));
  };
  return c;
}

void FramePacer::SetCap(int fps) {
  fps_ = fps > 0 ? fps : 0;
  // One more than the cap, so that a display refreshing at exactly the cap is never
  // held back by a whole frame.
  intervalNs_ = fps_ > 0 ? kNsPerSecond / (fps_ + 1) : 0;
  lastReturnNs_ = clock_.nowNs();
}

void FramePacer::Wait() {
  if (fps_ == 0) return;
  std::int64_t now = clock_.nowNs();
  const std::int64_t remaining = lastReturnNs_ + intervalNs_ - now;
  if (remaining > clock_.spinMarginNs)
    clock_.sleepUntilNs(lastReturnNs_ + intervalNs_ - clock_.spinMarginNs);
  // "More than" the interval: equal is not yet enough.
  do {
    now = clock_.nowNs();
  } while (now - lastReturnNs_ <= intervalNs_);
  lastReturnNs_ = now;
}
