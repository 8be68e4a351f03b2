// Waits out frames under the 75 cap with the frame pacer on the system's own sleep, once
// for each way of waiting, and prints how evenly the frames came and what the waiting
// cost: the interval's error against its target (median, 99th percentile, worst), the
// frames a second and the CPU of one core. The spinning way is the floor the sleeping
// one is weighed against.
//
//   bench-pacing [FRAMES]   (default 760, ten seconds at the cap, for each way)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/kit/frame_pacer.h"
#include "platform/os/precise_sleep.h"

namespace {
constexpr int kCap = 75;
constexpr int kDefaultFrames = 760;
// The margin the pacer spun before it slept to the deadline itself.
constexpr std::int64_t kOldSpinMarginNs = 500'000;

struct Way {
  const char* name;
  std::int64_t spinMarginNs;
};
constexpr Way kWays[] = {
    {"sleep to the deadline", -1},  // the system's own margin (none where its timer is fine)
    {"sleep, spin the last 0.5 ms", kOldSpinMarginNs},
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[i];
}

void Measure(const Way& way, int frames) {
  FramePacer::Clock clock{FramePacer::SystemClock().nowNs, SleepUntilSteadyNs,
                          way.spinMarginNs >= 0 ? way.spinMarginNs : SleepSpinMarginNs()};
  FramePacer pacer(clock);
  pacer.SetCap(kCap);
  pacer.Wait();  // the first interval counts from the cap, not from a return

  using Clock = std::chrono::steady_clock;
  std::vector<double> errorsMs;
  errorsMs.reserve(static_cast<std::size_t>(frames));
  const double targetMs = static_cast<double>(pacer.IntervalNs()) / 1e6;
  const double cpu0 = CpuSeconds();
  const auto wall0 = Clock::now();
  auto last = wall0;
  for (int i = 0; i < frames; ++i) {
    pacer.Wait();
    const auto now = Clock::now();
    errorsMs.push_back(std::chrono::duration<double, std::milli>(now - last).count() - targetMs);
    last = now;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
  const double cpu = CpuSeconds() - cpu0;
  std::printf("%-28s margin %4.2f ms: error median %+.4f ms, p99 %+.4f ms, worst %+.4f ms; "
              "%.2f frames a second; cpu %.2f%% of one core\n",
              way.name, static_cast<double>(clock.spinMarginNs) / 1e6, Percentile(errorsMs, 0.5),
              Percentile(errorsMs, 0.99), *std::max_element(errorsMs.begin(), errorsMs.end()),
              frames / wall, 100.0 * cpu / wall);
}
}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : kDefaultFrames;
  std::printf("frames %d a way, cap %d (more than %.4f ms apart); goals: median <= 0.1 ms, "
              "p99 <= 1 ms, 75 to 76 frames a second\n",
              frames, kCap, 1000.0 / (kCap + 1));
  for (const Way& way : kWays) Measure(way, frames);
  return 0;
}
