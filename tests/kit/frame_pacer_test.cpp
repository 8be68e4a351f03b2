// The frame pacer on a fake clock: its cap, its sleeps to the deadline, early and late wakes.
#include "platform/kit/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kInterval75 = 1'000'000'000 / 76;  // 13157894 ns

// A clock that moves only when read or slept on: each read costs `readCostNs`, and a
// sleep wakes `lateWakeNs` after its target. Records every sleep asked for.
struct FakeClock {
  std::int64_t now = 5'000 * kMs;
  std::int64_t readCostNs = 1'000;
  std::int64_t lateWakeNs = 0;
  std::vector<std::int64_t> sleepTargets;
  int reads = 0;

  FramePacer::Clock Bind() {
    return {[this] {
              ++reads;
              now += readCostNs;
              return now;
            },
            [this](std::int64_t target) {
              sleepTargets.push_back(target);
              if (target > now) now = target;
              now += lateWakeNs;
            }};
  }
};

TEST(FramePacer, WithoutACapWaitReturnsAtOnce) {
  FakeClock clock;
  FramePacer pacer(clock.Bind());
  const std::int64_t before = clock.now;
  for (int i = 0; i < 10; ++i) pacer.Wait();
  EXPECT_EQ(clock.now, before);
  EXPECT_TRUE(clock.sleepTargets.empty());
  // A cap removed again is no cap.
  pacer.SetCap(75);
  pacer.SetCap(0);
  const std::int64_t after = clock.now;
  pacer.Wait();
  EXPECT_EQ(clock.now, after);
}

TEST(FramePacer, ReturnsOnlyAfterMoreThanOneOverCapPlusOne) {
  FakeClock clock;
  FramePacer pacer(clock.Bind());
  pacer.SetCap(75);
  EXPECT_EQ(pacer.IntervalNs(), kInterval75);
  std::int64_t last = clock.now;
  for (int frame = 0; frame < 20; ++frame) {
    clock.now += 3 * kMs;  // the frame's work
    pacer.Wait();
    const std::int64_t gap = clock.now - last;
    EXPECT_GT(gap, kInterval75) << "frame " << frame;
    // Sleeping to the deadline: no more than a read late.
    EXPECT_LE(gap, kInterval75 + 2 * clock.readCostNs) << "frame " << frame;
    last = clock.now;
  }
}

// Without a margin the whole wait is one sleep to just past the deadline: the clock is
// read only around it, never spun on.
TEST(FramePacer, SleepsToTheDeadlineWithoutSpinning) {
  FakeClock clock;
  FramePacer pacer(clock.Bind());
  pacer.SetCap(75);
  const std::int64_t start = clock.now;
  pacer.Wait();
  ASSERT_EQ(clock.sleepTargets.size(), 1u);
  EXPECT_EQ(clock.sleepTargets[0], start + kInterval75 + 1);
  EXPECT_LE(clock.reads, 3);

  // A sleep that wakes late is not followed by a longer wait: the late wake is the return.
  clock.lateWakeNs = 3 * kMs;
  const std::int64_t before = clock.now;
  pacer.Wait();
  EXPECT_LE(clock.now - before, kInterval75 + 3 * kMs + 3 * clock.readCostNs);
  EXPECT_EQ(clock.sleepTargets.size(), 2u);
}

// A sleep that wakes before its target (a coarse timer) is slept again, not spun out.
TEST(FramePacer, SleepsAgainAfterAnEarlyWake) {
  FakeClock clock;
  int earlyWakes = 2;
  FramePacer::Clock c = clock.Bind();
  const auto sleepOnTime = c.sleepUntilNs;
  c.sleepUntilNs = [&](std::int64_t target) {
    if (earlyWakes-- > 0) {
      clock.sleepTargets.push_back(target);
      clock.now = target - kMs;  // a millisecond short
      return;
    }
    sleepOnTime(target);
  };
  FramePacer pacer(c);
  pacer.SetCap(75);
  const std::int64_t start = clock.now;
  pacer.Wait();
  ASSERT_EQ(clock.sleepTargets.size(), 3u);
  for (const std::int64_t target : clock.sleepTargets) EXPECT_EQ(target, start + kInterval75 + 1);
  EXPECT_GT(clock.now - start, kInterval75);
  EXPECT_LE(clock.reads, 5);
}

// A clock that names a margin sleeps to the deadline less the margin and spins the rest;
// with none, it sleeps to the deadline. The rule holds for each.
TEST(FramePacer, SleepsToTheDeadlineLessTheClocksMargin) {
  for (const std::int64_t margin : {std::int64_t{0}, std::int64_t{250'000}, 2 * kMs}) {
    FakeClock clock;
    FramePacer::Clock c = clock.Bind();
    c.spinMarginNs = margin;
    FramePacer pacer(c);
    pacer.SetCap(75);
    std::int64_t last = clock.now;
    for (int frame = 0; frame < 5; ++frame) {
      clock.now += 2 * kMs;  // the frame's work
      const int readsBefore = clock.reads;
      // The clock's margin, and once a few sleeps are known the read that notices a wake.
      const std::int64_t marginNow = pacer.MarginNs();
      EXPECT_LE(marginNow - margin, clock.readCostNs) << margin;
      EXPECT_GE(marginNow, margin) << margin;
      pacer.Wait();
      ASSERT_EQ(clock.sleepTargets.size(), static_cast<std::size_t>(frame + 1)) << margin;
      EXPECT_EQ(clock.sleepTargets.back(), last + kInterval75 + 1 - marginNow) << margin;
      EXPECT_GT(clock.now - last, kInterval75) << margin;
      EXPECT_LE(clock.now - last, kInterval75 + 2 * clock.readCostNs) << margin;
      // The spin reads the clock once a read's cost until the margin is over.
      EXPECT_LE(clock.reads - readsBefore, 3 + margin / clock.readCostNs) << margin;
      last = clock.now;
    }
  }
}

// A sleep that keeps waking late (Wine's timer) is learnt: sleeping stops that much
// earlier and the rest is spun, so frames come on time again; no more than the cap is ever
// taken for it.
TEST(FramePacer, LearnsASleepThatKeepsWakingLate) {
  struct Case {
    std::int64_t lateWakeNs;
    std::int64_t marginNs;  // learnt after a second of frames
  };
  // The wake is noticed a clock read (1 us) later still.
  for (const Case c : {Case{0, 1'000}, Case{50'000, 51'000}, Case{kMs, kMs + 1'000},
                       Case{5 * kMs, FramePacer::kMaxLearntMarginNs}}) {
    FakeClock clock;
    clock.lateWakeNs = c.lateWakeNs;
    FramePacer pacer(clock.Bind());
    pacer.SetCap(75);
    for (int frame = 0; frame < 75; ++frame) pacer.Wait();
    EXPECT_EQ(pacer.MarginNs(), c.marginNs) << c.lateWakeNs;
    // Frames on time again where the learnt margin covers the lateness.
    std::int64_t last = clock.now;
    pacer.Wait();
    const std::int64_t late = clock.now - last - kInterval75;
    EXPECT_GT(late, 0) << c.lateWakeNs;
    EXPECT_LE(late, std::max<std::int64_t>(c.lateWakeNs - c.marginNs, 0) + 3 * clock.readCostNs)
        << c.lateWakeNs;
  }
}

// A sleep whose lateness varies from wake to wake: most wakes come early and spin only
// what is left of the interval, never returning before it; the others are late by less
// than the spread, and the usual frame is on time.
TEST(FramePacer, AVaryingLatenessLeavesMostFramesOnTime) {
  constexpr std::int64_t kLateness[] = {20'000, 60'000, 100'000, 140'000, 180'000};
  constexpr std::int64_t kSpread = 160'000;
  FakeClock clock;
  FramePacer::Clock c = clock.Bind();
  int wake = 0;
  c.sleepUntilNs = [&](std::int64_t target) {
    if (target > clock.now) clock.now = target;
    clock.now += kLateness[wake++ % std::size(kLateness)];
  };
  FramePacer pacer(c);
  pacer.SetCap(75);
  for (int frame = 0; frame < 75; ++frame) pacer.Wait();
  int lateFrames = 0;
  for (int frame = 0; frame < 75; ++frame) {
    const std::int64_t last = clock.now;
    const int readsBefore = clock.reads;
    pacer.Wait();
    const std::int64_t late = clock.now - last - kInterval75;
    EXPECT_GT(late, 0) << "frame " << frame;
    EXPECT_LE(late, kSpread / 2 + 3 * clock.readCostNs) << "frame " << frame;
    if (late > 3 * clock.readCostNs) ++lateFrames;
    // An early wake spins out at most what it came early by.
    EXPECT_LE(clock.reads - readsBefore, 3 + kSpread / clock.readCostNs) << "frame " << frame;
  }
  EXPECT_LE(lateFrames, 75 / 3);
}

TEST(FramePacer, ALoneLateWakeLeavesNoTrace) {
  FakeClock clock;
  FramePacer pacer(clock.Bind());
  pacer.SetCap(75);
  for (int frame = 0; frame < 40; ++frame) {
    clock.lateWakeNs = frame == 20 ? 8 * kMs : 0;
    pacer.Wait();
    // Only the wake's usual lateness, the clock read that notices it.
    EXPECT_LE(pacer.MarginNs(), clock.readCostNs) << "frame " << frame;
  }
}

TEST(FramePacer, ASlowFrameIsNotCaughtUp) {
  FakeClock clock;
  FramePacer pacer(clock.Bind());
  pacer.SetCap(75);
  pacer.Wait();
  // A frame that takes 40 ms returns at once, without sleeping...
  clock.now += 40 * kMs;
  const std::size_t sleeps = clock.sleepTargets.size();
  std::int64_t before = clock.now;
  pacer.Wait();
  EXPECT_LE(clock.now - before, 2 * clock.readCostNs);
  EXPECT_EQ(clock.sleepTargets.size(), sleeps);
  // ...and the next fast frame still waits a whole interval from that late return.
  const std::int64_t lateReturn = clock.now;
  pacer.Wait();
  EXPECT_GT(clock.now - lateReturn, kInterval75);
}

TEST(FramePacer, IntervalFollowsTheCap) {
  struct Case {
    int fps;
    std::int64_t intervalNs;
  };
  for (const Case c : {Case{75, kInterval75}, Case{59, 1'000'000'000 / 60}, Case{1, 500'000'000},
                       Case{-5, 0}}) {
    FakeClock clock;
    FramePacer pacer(clock.Bind());
    pacer.SetCap(c.fps);
    EXPECT_EQ(pacer.IntervalNs(), c.intervalNs) << c.fps;
  }
}

// The retrace is waited for only where each capped frame is a whole number of retraces.
TEST(RetraceKeepsCap, OnlyWholeMultiplesOfTheCap) {
  struct Case {
    int refreshHz;
    bool keeps;
  };
  for (const Case c : {Case{75, true}, Case{150, true}, Case{225, true}, Case{0, false},
                       Case{60, false}, Case{74, false}, Case{76, false}, Case{120, false},
                       Case{144, false}, Case{165, false}, Case{240, false}}) {
    SCOPED_TRACE(c.refreshHz);
    EXPECT_EQ(RetraceKeepsCap(c.refreshHz, 75), c.keeps);
  }
  EXPECT_FALSE(RetraceKeepsCap(75, 0));
}

}  // namespace
