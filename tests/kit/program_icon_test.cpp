// The program's icon: its pixels against the picture it must show, a bright green saucer
// with a row of four black windows and two thin legs on a transparent background, in the
// classic 16 colours.
#include "platform/kit/program_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// One letter a pixel: . transparent, G bright green, g dark green, K black, W white.
constexpr const char* kExpected[kProgramIconSize] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    ".............GGGGGG.............",
    "...........GGWWGGGGGG...........",
    "..........GGWWGGGGGGGG..........",
    ".........GGWGGGGGGGGGGG.........",
    "........GGGGGGGGGGGGGGGG........",
    "........GGGGGGGGGGGGGGGG........",
    ".....GGGggggggggggggggggGGG.....",
    "...GGGGGGGGGGGGGGGGGGGGGGGGGG...",
    ".GGGGGGGGGGGGGGGGGGGGGGGGGGGGGG.",
    "GGGGGKKKGGGKKKGGGGKKKGGGKKKGGGGG",
    "GGGGGKKKGGGKKKGGGGKKKGGGKKKGGGGG",
    "GGGGGKKKGGGKKKGGGGKKKGGGKKKGGGGG",
    ".gGGGGGGGGGGGGGGGGGGGGGGGGGGGGg.",
    "..gGGGGGGGGGGGGGGGGGGGGGGGGGGg..",
    "....gGGGGGGGGGGGGGGGGGGGGGGg....",
    ".......gggggggggggggggggg.......",
    ".........G............G.........",
    ".........G............G.........",
    "........G..............G........",
    "........G..............G........",
    ".......G................G.......",
    ".......G................G.......",
    "....GGG..................GGG....",
    "................................",
    "................................",
    "................................",
    "................................",
};

std::uint32_t ArgbOf(char c) {
  switch (c) {
    case 'G': return 0xFF00FF00;
    case 'g': return 0xFF008000;
    case 'K': return 0xFF000000;
    case 'W': return 0xFFFFFFFF;
    default: return 0x00000000;
  }
}

std::uint32_t At(int x, int y) {
  return ProgramIconArgb()[static_cast<std::size_t>(y * kProgramIconSize + x)];
}

TEST(ProgramIcon, EveryPixelAsExpected) {
  for (int y = 0; y < kProgramIconSize; ++y) {
    for (int x = 0; x < kProgramIconSize; ++x) {
      const std::uint32_t pixel = At(x, y);
      // Transparent pixels say nothing of their colour.
      const std::uint32_t seen = (pixel >> 24) == 0 ? 0 : pixel;
      EXPECT_EQ(seen, ArgbOf(kExpected[y][x])) << "pixel " << x << "," << y;
    }
  }
}

// The four windows: separate runs of black, each with bright green on both sides and
// above and below, so that they read as windows in the disc and not as gaps in it.
TEST(ProgramIcon, FourBlackWindowsInTheGreenDisc) {
  constexpr std::uint32_t kBlack = 0xFF000000;
  constexpr std::uint32_t kGreen = 0xFF00FF00;
  int windows = 0;
  for (int y = 1; y + 1 < kProgramIconSize; ++y) {
    int runs = 0;
    for (int x = 1; x + 1 < kProgramIconSize; ++x) {
      if (At(x, y) != kBlack || At(x - 1, y) == kBlack) continue;
      int end = x;
      while (At(end, y) == kBlack) ++end;
      EXPECT_EQ(At(x - 1, y), kGreen) << "left of the window at " << x << "," << y;
      EXPECT_EQ(At(end, y), kGreen) << "right of the window at " << x << "," << y;
      ++runs;
    }
    windows = std::max(windows, runs);
  }
  EXPECT_EQ(windows, 4);
  for (int x = 0; x < kProgramIconSize; ++x) {
    for (int y = 1; y + 1 < kProgramIconSize; ++y) {
      if (At(x, y) != kBlack) continue;
      EXPECT_TRUE(At(x, y - 1) == kBlack || At(x, y - 1) == kGreen) << x << "," << y;
      EXPECT_TRUE(At(x, y + 1) == kBlack || At(x, y + 1) == kGreen) << x << "," << y;
    }
  }
  // The corners show the desktop behind.
  for (int corner : {0, kProgramIconSize - 1}) {
    EXPECT_EQ(At(corner, 0) >> 24, 0u);
    EXPECT_EQ(At(corner, kProgramIconSize - 1) >> 24, 0u);
  }
}

}  // namespace
