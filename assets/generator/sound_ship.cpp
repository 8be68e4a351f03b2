// The bonus ship's warbling siren.
#include "dsp.h"
#include "sounds.h"
#include "wav_file.h"

namespace {
constexpr int kShipSamples = 25805;
constexpr double kQuietUntil = 0.040, kRiseUntil = 0.060;
constexpr double kSteadyUntil = 1.6;
constexpr double kLowHz = 230.0, kHighHz = 1300.0;
constexpr double kSwing = 0.16;  // seconds for one full swing up and down
constexpr double kDrive = 1.6;
}  // namespace

std::vector<std::uint8_t> SynthShip() {
  std::vector<double> x(kShipSamples);
  const double end = static_cast<double>(kShipSamples - 1) / kSampleRate;
  double phase = 0.0;
  for (int n = 0; n < kShipSamples; ++n) {
    const double t = static_cast<double>(n) / kSampleRate;
    // 0 at the bottom of a swing, 1 at the top; the swing starts low.
    const double up = 0.5 - 0.5 * std::cos(kTwoPi * std::max(0.0, t - kQuietUntil) / kSwing);
    phase += kTwoPi * (kLowHz + (kHighHz - kLowHz) * up) / kSampleRate;
    const double loud = (0.45 + 0.55 * up) * Ramp(t, kQuietUntil, kRiseUntil) * (1.0 - Ramp(t, kSteadyUntil, end));
    x[n] = loud * std::tanh(kDrive * std::sin(phase)) / std::tanh(kDrive);
  }
  return ToUnsigned8(x, kShipPeak);
}
