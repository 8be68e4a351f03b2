// What the sounds are like, measured from their samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "asset_view.h"

using namespace asset_view;

namespace {

constexpr double kRate = 11025.0;
int At(double seconds) { return static_cast<int>(seconds * kRate); }

// Upward passes through the middle line (128) between samples a and b.
std::vector<int> RisingCrossings(std::span<const std::uint8_t> s, int a, int b) {
  std::vector<int> at;
  for (int n = std::max(a, 1); n < b; ++n)
    if (s[n - 1] < 128 && s[n] >= 128) at.push_back(n);
  return at;
}

double Rms(std::span<const std::uint8_t> s, int a, int b) {
  double sum = 0;
  for (int n = a; n < b; ++n) sum += (s[n] - 128.0) * (s[n] - 128.0);
  return std::sqrt(sum / (b - a));
}

int Peak(std::span<const std::uint8_t> s, int a, int b) {
  int p = 0;
  for (int n = a; n < b; ++n) p = std::max(p, std::abs(s[n] - 128));
  return p;
}

// Each sound's loudest sample, in steps from silence (128 is full scale): low enough that
// the five kinds of sound the game can play at once (the explosion, a march note, the fire,
// an invader's hit, the ship) sum within full scale, so the mix never clamps.
struct MixLevel {
  int sound;
  int peak;
};
constexpr MixLevel kMixLevels[] = {{1, 26}, {2, 26}, {3, 25}, {4, 25}, {5, 25},
                                   {6, 25}, {7, 25}, {8, 25}};
constexpr int kFullScaleSteps = 128;
int MixPeak(int sound) {
  for (const MixLevel& m : kMixLevels)
    if (m.sound == sound) return m.peak;
  return 0;
}
// A loudness as a share of the sound's own mix level.
double OfPeak(double steps, int sound) { return steps / MixPeak(sound); }

TEST(MixLevels, EachSoundPeaksAtItsLevelAndAnyOverlapFitsFullScale) {
  for (const MixLevel& m : kMixLevels) {
    const auto s = SoundSamples(m.sound);
    EXPECT_EQ(Peak(s, 0, static_cast<int>(s.size())), m.peak) << "sound " << m.sound;
  }
  // One march note at a time: each starts after every sound was stopped.
  const int loudestMarch = std::max({MixPeak(3), MixPeak(4), MixPeak(5), MixPeak(6)});
  const int together = MixPeak(1) + MixPeak(2) + loudestMarch + MixPeak(7) + MixPeak(8);
  EXPECT_LT(together, kFullScaleSteps);
}

struct MarchNote {
  int sound;
  double period;  // samples per cycle
};
constexpr MarchNote kNotes[] = {{3, 159}, {4, 183}, {5, 196}, {6, 211}};

class MarchTest : public testing::TestWithParam<MarchNote> {};

// Periods are counted over the full-loudness part, before the last 20 ms fall away.
double MeasuredPeriod(std::span<const std::uint8_t> s) {
  const auto up = RisingCrossings(s, 0, static_cast<int>(s.size()) - At(0.02));
  return up.size() < 2 ? 0.0 : static_cast<double>(up.back() - up.front()) / (up.size() - 1);
}

TEST_P(MarchTest, PitchByCountingPeriods) {
  const auto s = SoundSamples(GetParam().sound);
  const auto up = RisingCrossings(s, 0, static_cast<int>(s.size()) - At(0.02));
  ASSERT_GE(up.size(), 3u);  // at least two whole periods at full loudness
  EXPECT_NEAR(MeasuredPeriod(s), GetParam().period, 1.5);
}

TEST_P(MarchTest, FullLoudnessThenFallingAwayToSilence) {
  const int sound = GetParam().sound;
  const auto s = SoundSamples(sound);
  const int n = static_cast<int>(s.size());
  EXPECT_EQ(Peak(s, 0, At(0.06)), MixPeak(sound));      // overdriven to its level
  EXPECT_GT(OfPeak(Rms(s, 0, At(0.06)), sound), 0.78);  // nearly square
  EXPECT_LT(OfPeak(Rms(s, n - At(0.005), n), sound), 0.23);
}

INSTANTIATE_TEST_SUITE_P(AllNotes, MarchTest, testing::ValuesIn(kNotes),
                         [](const auto& info) { return "Sound" + std::to_string(info.param.sound); });

TEST(MarchNotes, EachStageIsLowerThanTheOneBefore) {
  double last = 0;
  for (const MarchNote& k : kNotes) {
    const double period = MeasuredPeriod(SoundSamples(k.sound));
    EXPECT_GT(period, last) << k.sound;
    last = period;
  }
}

TEST(InvaderHit, PeaksOnceAtItsLevelWithoutFlatTops) {
  const auto s = SoundSamples(8);
  ASSERT_EQ(s.size(), 6334u);
  // Scaled to its level, not clipped to it: only a few samples reach it.
  int atPeak = 0;
  for (std::uint8_t v : s) atPeak += std::abs(v - 128) == MixPeak(8);
  EXPECT_GE(atPeak, 1);
  EXPECT_LT(atPeak, 20);
}

TEST(InvaderHit, RisesWithin40msStaysStrongThenDiesAway) {
  const auto s = SoundSamples(8);
  const int n = static_cast<int>(s.size());
  const double strong = Rms(s, At(0.05), At(0.30));
  EXPECT_LT(Rms(s, 0, At(0.01)), strong * 0.5);
  EXPECT_GT(OfPeak(strong, 8), 0.2);
  EXPECT_LT(Rms(s, n - At(0.05), n), strong * 0.1);
  // Low: few middle-line crossings, well under 400 a second.
  EXPECT_LT(RisingCrossings(s, At(0.05), At(0.30)).size(), 0.25 * 400);
}

TEST(PlayerHit, ClippedNoiseThenFading) {
  const auto s = SoundSamples(2);
  const int n = static_cast<int>(s.size());
  // Flat-topped at its level while the drive is high.
  int clipped = 0;
  for (int i = 0; i < At(0.55); ++i) clipped += std::abs(s[i] - 128) == MixPeak(2);
  EXPECT_GT(clipped, At(0.55) / 10);
  EXPECT_LT(OfPeak(Rms(s, n - At(0.03), n), 2), 0.0625);
  // Energy around 500 Hz: roughly 500 rising crossings a second.
  const double rate = RisingCrossings(s, 0, At(0.5)).size() / 0.5;
  EXPECT_GT(rate, 300);
  EXPECT_LT(rate, 800);
}

TEST(Fire, SweepsFallAndGetQuieter) {
  const auto s = SoundSamples(1);
  const auto early = RisingCrossings(s, 0, At(0.015)).size() / 0.015;
  const auto late = RisingCrossings(s, At(0.065), At(0.083)).size() / 0.018;
  EXPECT_GT(early, 1300);
  EXPECT_LT(late, 600);
  EXPECT_EQ(Peak(s, 0, At(0.08)), MixPeak(1));
  const double second = Rms(s, At(0.09), At(0.26)), third = Rms(s, At(0.27), At(0.37));
  EXPECT_LT(second, Rms(s, 0, At(0.085)));
  EXPECT_LT(third, second);
  // The second sweep starts high again.
  EXPECT_GT(RisingCrossings(s, At(0.092), At(0.107)).size() / 0.015, 1300);
}

TEST(Ship, QuietStartThenSwingingPitchThenFade) {
  const auto s = SoundSamples(7);
  const int n = static_cast<int>(s.size());
  EXPECT_LT(OfPeak(Peak(s, 0, At(0.035)), 7), 0.0625);
  const double steady = Rms(s, At(0.2), At(1.5));
  EXPECT_GT(OfPeak(steady, 7), 0.39);
  EXPECT_LT(Rms(s, n - At(0.05), n), steady * 0.1);
  // Six swings a second: the local pitch alternates between low and high every 0.08 s.
  const double swing = 0.16;
  for (int k = 2; k < 8; ++k) {
    const double t = 0.04 + k * swing;  // bottom of a swing
    const double low = RisingCrossings(s, At(t - 0.01), At(t + 0.01)).size() / 0.02;
    const double high = RisingCrossings(s, At(t + swing / 2 - 0.01), At(t + swing / 2 + 0.01)).size() / 0.02;
    EXPECT_LT(low, 450) << k;
    EXPECT_GT(high, 1000) << k;
    // Loudest on the high part.
    EXPECT_GT(Rms(s, At(t + swing / 2 - 0.01), At(t + swing / 2 + 0.01)),
              Rms(s, At(t - 0.01), At(t + 0.01)));
  }
}

}  // namespace
