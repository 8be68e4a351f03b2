// Presents frames under the 75 cap on the headless devices and prints how evenly they
// came and what the waiting cost: median and 99th-percentile interval, CPU of one core.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/back_buffer.h"
#include "platform/headless/headless_devices.h"

namespace {
constexpr int kCap = 75;
constexpr int kDefaultFrames = 760;  // ten seconds at the cap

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
}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : kDefaultFrames;
  HeadlessDevices devices;
  BackBuffer screen;
  devices.CapFrameRate(kCap);

  using Clock = std::chrono::steady_clock;
  std::vector<double> intervalsMs;
  intervalsMs.reserve(static_cast<std::size_t>(frames));
  devices.PresentFrame(screen);  // the first interval counts from the cap, not a return
  const double cpu0 = CpuSeconds();
  const auto wall0 = Clock::now();
  auto last = wall0;
  for (int i = 0; i < frames; ++i) {
    devices.PresentFrame(screen);
    const auto now = Clock::now();
    intervalsMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
  const double cpu = CpuSeconds() - cpu0;

  const double targetMs = 1000.0 / (kCap + 1);
  const double median = Percentile(intervalsMs, 0.5);
  const double p99 = Percentile(intervalsMs, 0.99);
  const double worst = *std::max_element(intervalsMs.begin(), intervalsMs.end());
  const double best = *std::min_element(intervalsMs.begin(), intervalsMs.end());
  std::printf("frames %d, cap %d, target interval > %.4f ms\n", frames, kCap, targetMs);
  std::printf("median %.4f ms (%+.4f), p99 %.4f ms (%+.4f), min %.4f, max %.4f\n", median,
              median - targetMs, p99, p99 - targetMs, best, worst);
  std::printf("cpu %.1f%% of one core over %.2f s\n", 100.0 * cpu / wall, wall);
  return 0;
}
