// The program's icon, drawn from the classic 16-colour palette at 32 by 32.
#include "platform/kit/program_icon.h"

#include <cstddef>

namespace {

// The classic 16-colour palette, as RGB.
constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
// These are positions in kPalette. Index 0 is a real colour there, so the empty background has its
// own value, -1, which lies outside the table and must never be used to look up a colour.
constexpr int kBlack = 0;
constexpr int kGreen = 2;
constexpr int kLime = 10;
constexpr int kWhite = 15;
constexpr int kTransparent = -1;

// A bright green saucer: a dome with a glint, a disc with four black windows, a dark rim
// and two thin legs.
constexpr const char* kArt[kProgramIconSize] = {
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

// Maps a letter of kArt to its palette position. The dot of the background has no case of its own
// and falls to the default, as would a mistyped letter, which would then show up as a hole in the
// icon.
constexpr int PaletteIndexOf(char c) {
  switch (c) {
    case 'K': return kBlack;
    case 'g': return kGreen;
    case 'G': return kLime;
    case 'W': return kWhite;
    default: return kTransparent;
  }
}

std::array<std::uint32_t, kProgramIconSize * kProgramIconSize> Build() {
  std::array<std::uint32_t, kProgramIconSize * kProgramIconSize> pixels{};
  for (int y = 0; y < kProgramIconSize; ++y) {
    for (int x = 0; x < kProgramIconSize; ++x) {
      const int index = PaletteIndexOf(kArt[y][x]);
      // Row y, column x lands at y * 32 + x. The 'G' at x 13, y 5 goes to element 173 as
      // 0xFF00FF00. Drawn pixels get full alpha, and only that separates a black window
      // (0xFF000000) from the background (0). The transparent test must come before the palette
      // lookup.
      pixels[static_cast<std::size_t>(y * kProgramIconSize + x)] =
          index == kTransparent ? 0u : 0xFF000000u | kPalette[index];
    }
  }
  return pixels;
}

}  // namespace

const std::array<std::uint32_t, kProgramIconSize * kProgramIconSize>& ProgramIconArgb() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls cost nothing.
  static const auto pixels = Build();
  return pixels;
}
