// RandomUpTo's seeded draws are part of what a scenario replays: the same on every build,
// whatever its standard library.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<std::int32_t> Draws(std::uint32_t seed, std::int32_t max, int n) {
  Random r;
  r.Seed(seed);
  std::vector<std::int32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.RandomUpTo(max));
  return out;
}

// Seed 7's first draws, as GCC's std::uniform_int_distribution gives them over
// std::mt19937 (the Linux build's draws before they were written out here). A change of
// method shows here even on the library it happens to agree with.
TEST(Random, SeededDrawsAreTheSameOnEveryBuild) {
  struct Case {
    std::int32_t max;
    std::vector<std::int32_t> draws;
  };
  const Case cases[] = {
      {1, {0, 0, 1, 0}},
      {6, {0, 1, 5, 2}},
      {2000, {152, 454, 1560, 638}},
      {0x7fffffff, {163870807, 488206946, 1674862860, 684987643}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Draws(7, c.max, 4), c.draws) << "max " << c.max;
  }
}

#if defined(__GLIBCXX__)
// Where the standard library is GCC's, every draw matches its distribution, for ranges
// small and large and a stream whose ranges change from draw to draw.
TEST(Random, DrawsAsGccsUniformDistribution) {
  for (std::int32_t max : {1, 2, 3, 7, 2000, 65535, 0x40000001, 0x7ffffffe, 0x7fffffff}) {
    Random r;
    r.Seed(12345);
    std::mt19937 engine(12345);
    for (int i = 0; i < 20000; ++i) {
      std::uniform_int_distribution<std::int32_t> d(0, max);
      ASSERT_EQ(r.RandomUpTo(max), d(engine)) << "max " << max << ", draw " << i;
    }
  }
  Random r;
  r.Seed(3);
  std::mt19937 engine(3);
  for (std::int32_t i = 0; i < 100000; ++i) {
    const std::int32_t max = 1 + (i * 37) % 3000;
    std::uniform_int_distribution<std::int32_t> d(0, max);
    ASSERT_EQ(r.RandomUpTo(max), d(engine)) << "draw " << i;
  }
}
#endif

TEST(Random, EveryValueFromZeroToMaxComesAndNoOther) {
  for (std::int32_t max : {1, 5, 63}) {
    std::vector<int> seen(max + 1, 0);
    for (std::int32_t v : Draws(99, max, 4000)) {
      ASSERT_GE(v, 0);
      ASSERT_LE(v, max);
      ++seen[v];
    }
    for (std::int32_t v = 0; v <= max; ++v) EXPECT_GT(seen[v], 0) << "value " << v << " of " << max;
  }
}

TEST(Random, ScriptedModesAndEmptyRanges) {
  Random r;
  r.SetMode(Random::Mode::Never);
  EXPECT_EQ(r.RandomUpTo(2000), 0);
  r.SetMode(Random::Mode::Always);
  EXPECT_EQ(r.RandomUpTo(2000), 2000);
  r.Seed(1);
  EXPECT_EQ(r.GetMode(), Random::Mode::Seeded);
  EXPECT_EQ(r.RandomUpTo(0), 0);
  EXPECT_EQ(r.RandomUpTo(-5), 0);
}

}  // namespace
