// The frame pacer: a cap on the frames a second, kept by sleeping to each frame's deadline.
#include "platform/kit/frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <functional>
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

std::int64_t FramePacer::MarginNs() const {
  const int known = std::min(latenessCount_, kLatenessSamples);
  if (known <= kLatenessRank) return clock_.spinMarginNs;
  std::array<std::int64_t, kLatenessSamples> sorted = lateness_;
  std::nth_element(sorted.begin(), sorted.begin() + kLatenessRank, sorted.begin() + known,
                   std::greater<>());
  return clock_.spinMarginNs + std::min(sorted[kLatenessRank], kMaxLearntMarginNs);
}

void FramePacer::Wait() {
  if (fps_ == 0) return;
  // The first moment that is "more than" the interval after the last return.
  const std::int64_t due = lastReturnNs_ + intervalNs_ + 1;
  const std::int64_t margin = MarginNs();
  std::int64_t now = clock_.nowNs();
  if (due - now > margin) {
    const std::int64_t target = due - margin;
    clock_.sleepUntilNs(target);
    now = clock_.nowNs();
    lateness_[latenessCount_++ % kLatenessSamples] = std::max<std::int64_t>(0, now - target);
    if (latenessCount_ == 2 * kLatenessSamples) latenessCount_ = kLatenessSamples;
  }
  // Woken early: without a margin the sleep is trusted to come closer, with one the rest
  // is spun.
  while (now < due) {
    if (margin == 0) clock_.sleepUntilNs(due);
    now = clock_.nowNs();
  }
  lastReturnNs_ = now;
}
