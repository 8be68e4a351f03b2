#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Small signal helpers for the sound synthesis. Signals are doubles with full scale at +-1.
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Full scale reaches 0 and 255; anything beyond is clipped.
inline std::uint8_t ToUnsigned8(double x) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(128.0 + 128.0 * x), 0L, 255L));
}

// A signal whose full scale is +-1 brought down to `peakSteps` of the 8-bit scale's 128.
inline std::vector<std::uint8_t> ToUnsigned8(const std::vector<double>& x, int peakSteps) {
  const double gain = peakSteps / 128.0;
  std::vector<std::uint8_t> out(x.size());
  std::transform(x.begin(), x.end(), out.begin(), [gain](double v) { return ToUnsigned8(gain * v); });
  return out;
}

// A smooth rise from 0 to 1 as t goes from a to b.
inline double Ramp(double t, double a, double b) {
  const double u = std::clamp((t - a) / (b - a), 0.0, 1.0);
  return u * u * (3.0 - 2.0 * u);
}

// Second-order filter sections (the usual audio-cookbook forms).
class Biquad {
 public:
  static Biquad LowPass(double hz, double q, double rate) { return Make(hz, q, rate, 0); }
  static Biquad BandPass(double hz, double q, double rate) { return Make(hz, q, rate, 1); }
  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  static Biquad Make(double hz, double q, double rate, int kind) {
    const double w = kTwoPi * hz / rate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad f;
    if (kind == 0) {
      f.b0_ = (1.0 - c) / 2.0 / a0;
      f.b1_ = (1.0 - c) / a0;
      f.b2_ = f.b0_;
    } else {
      f.b0_ = alpha / a0;
      f.b1_ = 0.0;
      f.b2_ = -alpha / a0;
    }
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - alpha) / a0;
    return f;
  }
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};
