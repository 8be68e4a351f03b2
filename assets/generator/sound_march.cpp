// The formation's four march notes, one per stage of its speed.
#include "dsp.h"
#include "sounds.h"
#include "wav_file.h"

namespace {
// One short bass note per stage of the formation's speed, each lower than the last.
struct Note {
  int samples;
  int period;  // samples per cycle: 69, 60, 56 and 52 Hz
};
constexpr Note kNotes[4] = {{1098, 159}, {982, 183}, {1042, 196}, {1054, 211}};
constexpr int kFallSamples = 220;  // the last 20 ms fall away to silence
constexpr double kDrive = 4.0;     // heavily overdriven, nearly square
}  // namespace

std::vector<std::uint8_t> SynthMarch(int note) {
  const Note& k = kNotes[note];
  std::vector<double> x(static_cast<std::size_t>(k.samples));
  for (int n = 0; n < k.samples; ++n) {
    const double ph = kTwoPi * n / k.period;
    const double tone = std::sin(ph) + 0.35 * std::sin(2.0 * ph);
    const double fall = 1.0 - Ramp(n, k.samples - kFallSamples, k.samples - 1);
    x[n] = fall * std::tanh(kDrive * tone);
  }
  return ToUnsigned8(x, kMarchPeak);
}
