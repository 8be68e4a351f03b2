#pragma once
#include <cstdint>
#include <random>

// RandomUpTo(n): a uniform whole number from 0 to n, both included. Every chance in the
// game is the test RandomUpTo(n) == n. The scripted modes let scenarios force or forbid
// every chance.
class Random {
 public:
  enum class Mode { Seeded, Never, Always };

  void Seed(std::uint32_t seed) {
    mode_ = Mode::Seeded;
    engine_.seed(seed);
  }
  void SetMode(Mode mode) { mode_ = mode; }
  Mode GetMode() const { return mode_; }

  std::int32_t RandomUpTo(std::int32_t max) {
    if (max <= 0) return 0;
    switch (mode_) {
      case Mode::Never: return 0;
      case Mode::Always: return max;
      case Mode::Seeded: break;
    }
    std::uniform_int_distribution<std::int32_t> dist(0, max);
    return dist(engine_);
  }

 private:
  Mode mode_ = Mode::Seeded;
  std::mt19937 engine_{1};
};
