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
    return Draw(static_cast<std::uint32_t>(max) + 1u);
  }

 private:
  // A draw from 0 to range - 1: the engine's 32 bits scaled by a 64-bit product, the
  // few values that would favour some results drawn again (Lemire's method). This is
  // written out rather than left to std::uniform_int_distribution, whose algorithm each
  // standard library chooses for itself; it is the one GCC's library uses, so every
  // build (libstdc++ on Linux and Windows, libc++ in the browser) draws the same numbers.
  std::int32_t Draw(std::uint32_t range) {
    std::uint64_t product = Next() * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
      const std::uint32_t threshold = (0u - range) % range;
      while (low < threshold) {
        product = Next() * range;
        low = static_cast<std::uint32_t>(product);
      }
    }
    return static_cast<std::int32_t>(product >> 32);
  }
  std::uint64_t Next() { return static_cast<std::uint32_t>(engine_()); }

  Mode mode_ = Mode::Seeded;
  std::mt19937 engine_{1};
};
