// The noisy sounds: the cannon's explosion and an invader's hit.
#include "dsp.h"
#include "prng.h"
#include "sounds.h"
#include "wav_file.h"

namespace {
constexpr int kPlayerHitSamples = 8731;
constexpr int kInvaderHitSamples = 6334;

// The explosion: band-limited noise around 500 Hz driven well past full scale.
constexpr std::uint64_t kExplosionSeed = 0x51AB2E11u;
constexpr double kExplosionHz = 480.0, kExplosionQ = 1.3;
constexpr double kExplosionDrive = 9.0;
constexpr double kClippedUntil = 0.55;

// The crunch: low noise in grainy bursts, scaled so its loudest peak is its mix level.
constexpr std::uint64_t kCrunchSeed = 0xC4C0FFEEu;
constexpr double kCrunchHz = 260.0;
constexpr double kCrunchAttack = 0.040, kCrunchStrongUntil = 0.30;
}  // namespace

std::vector<std::uint8_t> SynthPlayerHit() {
  Prng rng(kExplosionSeed);
  Biquad band = Biquad::BandPass(kExplosionHz, kExplosionQ, kSampleRate);
  Biquad band2 = Biquad::BandPass(kExplosionHz, kExplosionQ, kSampleRate);
  Biquad rumble = Biquad::LowPass(180.0, 0.7, kSampleRate);
  std::vector<double> x(kPlayerHitSamples);
  const double end = static_cast<double>(kPlayerHitSamples - 1) / kSampleRate;
  for (int n = 0; n < kPlayerHitSamples; ++n) {
    const double t = static_cast<double>(n) / kSampleRate;
    const double white = rng.Signed();
    const double noise = 2.0 * band2(band(white)) + 0.5 * rumble(white);
    const double after = std::clamp((t - kClippedUntil) / (end - kClippedUntil), 0.0, 1.0);
    const double fade = std::pow(1.0 - after, 2.5);
    // Clipped while the drive is high; once the fade sets in it stops clipping and dies away.
    x[n] = std::clamp(kExplosionDrive * fade * noise, -1.0, 1.0) * (after > 0.0 ? std::sqrt(fade) : 1.0);
  }
  return ToUnsigned8(x, kPlayerHitPeak);
}

std::vector<std::uint8_t> SynthInvaderHit() {
  Prng rng(kCrunchSeed);
  Biquad low1 = Biquad::LowPass(kCrunchHz, 0.9, kSampleRate);
  Biquad low2 = Biquad::LowPass(kCrunchHz * 1.4, 0.7, kSampleRate);
  std::vector<double> x(kInvaderHitSamples);
  const double end = static_cast<double>(kInvaderHitSamples - 1) / kSampleRate;
  double grain = 1.0;
  for (int n = 0; n < kInvaderHitSamples; ++n) {
    const double t = static_cast<double>(n) / kSampleRate;
    // A new grain every 12 ms or so gives the crunch its crackle.
    if (n % 131 == 0) grain = 0.55 + 0.45 * std::abs(rng.Signed());
    const double noise = low2(low1(rng.Signed())) * grain;
    const double after = std::clamp((t - kCrunchStrongUntil) / (end - kCrunchStrongUntil), 0.0, 1.0);
    x[n] = noise * Ramp(t, 0.0, kCrunchAttack) * std::pow(1.0 - after, 3.0);
  }
  double peak = 0.0;
  for (double v : x) peak = std::max(peak, std::abs(v));
  for (double& v : x) v /= peak;
  return ToUnsigned8(x, kInvaderHitPeak);
}
