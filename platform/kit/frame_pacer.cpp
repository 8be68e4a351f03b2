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
  // The first moment that is "more than" the interval after the last return.
  const std::int64_t due = lastReturnNs_ + intervalNs_ + 1;
  std::int64_t now = clock_.nowNs();
  if (due - now > clock_.spinMarginNs) clock_.sleepUntilNs(due - clock_.spinMarginNs);
  now = clock_.nowNs();
  // Woken early: without a margin the sleep is trusted to come closer, with one the rest
  // is spun.
  while (now < due) {
    if (clock_.spinMarginNs == 0) clock_.sleepUntilNs(due);
    now = clock_.nowNs();
  }
  lastReturnNs_ = now;
}
