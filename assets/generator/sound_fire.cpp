// The firing sound: three falling sweeps, each quieter than the last.
#include "dsp.h"
#include "sounds.h"
#include "wav_file.h"

namespace {
constexpr int kFireSamples = 4080;

// Three falling sweeps, each quieter than the one before.
struct Sweep {
  double start, end;       // seconds
  double fromHz, toHz;
  double loudFrom, loudTo;  // loudness at its start and end
};
constexpr Sweep kSweeps[] = {
    {0.000, 0.085, 1750.0, 300.0, 1.00, 1.00},
    {0.090, 0.260, 1750.0, 550.0, 0.80, 0.30},
    {0.262, 0.370, 1750.0, 700.0, 0.20, 0.00},
};
constexpr double kEdge = 0.002;  // short fades at each sweep's ends against clicks
constexpr double kDrive = 3.0;   // squares the sine off into a buzzier zap
}  // namespace

std::vector<std::uint8_t> SynthFire() {
  std::vector<double> x(kFireSamples, 0.0);
  for (const Sweep& s : kSweeps) {
    double phase = 0.0;
    for (int n = 0; n < kFireSamples; ++n) {
      const double t = static_cast<double>(n) / kSampleRate;
      if (t < s.start || t >= s.end) continue;
      const double u = (t - s.start) / (s.end - s.start);
      const double hz = s.fromHz * std::pow(s.toHz / s.fromHz, u);
      phase += kTwoPi * hz / kSampleRate;
      const double edge = Ramp(t, s.start, s.start + kEdge) * (1.0 - Ramp(t, s.end - kEdge, s.end));
      const double loud = s.loudFrom + (s.loudTo - s.loudFrom) * u;
      x[n] += loud * edge * std::tanh(kDrive * std::sin(phase)) / std::tanh(kDrive);
    }
  }
  return ToUnsigned8(x, kFirePeak);
}
