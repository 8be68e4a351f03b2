// Waits out frames under the 75 cap with the frame pacer on the system's own sleep, once
// for each way of waiting, and prints how evenly the frames came and what the waiting
// cost: the interval's error against its target (median, 99th percentile, worst), the
// frames a second and the CPU of one core. The spinning way is the floor the sleeping
// one is weighed against. One benchmark a way, each iteration one frame's wait, so Google
// Benchmark's Time is the mean interval; the counters carry the rest.
//
//   bench-pacing [FRAMES] [Google Benchmark's flags]   (default 760, ten seconds at the
//   cap, for each way)
#include <benchmark/benchmark.h>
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

void BM_Pace(benchmark::State& state, const Way* way) {
  FramePacer::Clock clock{FramePacer::SystemClock().nowNs, SleepUntilSteadyNs,
                          way->spinMarginNs >= 0 ? way->spinMarginNs : SleepSpinMarginNs()};
  FramePacer pacer(clock);
  pacer.SetCap(kCap);
  pacer.Wait();  // the first interval counts from the cap, not from a return

  using Clock = std::chrono::steady_clock;
  std::vector<double> errorsMs;
  errorsMs.reserve(static_cast<std::size_t>(state.max_iterations));
  const double targetMs = static_cast<double>(pacer.IntervalNs()) / 1e6;
  const double cpu0 = CpuSeconds();
  const auto wall0 = Clock::now();
  auto last = wall0;
  for (auto _ : state) {
    pacer.Wait();
    const auto now = Clock::now();
    errorsMs.push_back(std::chrono::duration<double, std::milli>(now - last).count() - targetMs);
    last = now;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
  const double cpu = CpuSeconds() - cpu0;
  state.counters["margin_ms"] = static_cast<double>(clock.spinMarginNs) / 1e6;
  state.counters["err_median_ms"] = Percentile(errorsMs, 0.5);
  state.counters["err_p99_ms"] = Percentile(errorsMs, 0.99);
  state.counters["err_worst_ms"] = *std::max_element(errorsMs.begin(), errorsMs.end());
  state.counters["fps"] = static_cast<double>(errorsMs.size()) / wall;
  state.counters["cpu_%"] = 100.0 * cpu / wall;
}
}  // namespace

int main(int argc, char** argv) {
  // FRAMES first, if given; Google Benchmark takes the rest.
  int frames = kDefaultFrames;
  if (argc > 1 && argv[1][0] != '-') {
    frames = std::max(2, std::atoi(argv[1]));
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("frames %d a way, cap %d (more than %.4f ms apart); goals: median <= 0.1 ms, "
              "p99 <= 1 ms, 75 to 76 frames a second\n",
              frames, kCap, 1000.0 / (kCap + 1));
  for (const Way& way : kWays) {
    // A fixed count of frames: the errors' spread is the figure, not a mean that settles.
    benchmark::RegisterBenchmark(way.name, BM_Pace, &way)
        ->Iterations(frames)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
