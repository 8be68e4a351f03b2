// Baked text: its colour, its places on the top line, the pen's moves and the CP1252 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/back_buffer.h"
#include "platform/kit/baked_text.h"

namespace {

constexpr int kRed = 20, kGreen = 255, kBlue = 130;  // the panel's colour

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  int count = 0;
};

class TextTest : public ::testing::TestWithParam<int> {
 protected:
  TextTest() : screen(GetParam()), painter(MakeGameTextPainter()) {
    background = screen.MapRgb(1, 2, 3);
    screen.Fill(background);
  }

  void Draw(int x, int y, const std::string& bytes, int r = kRed, int g = kGreen, int b = kBlue) {
    ASSERT_TRUE(painter->OpenText(screen));
    painter->SetTransparentBackground();
    painter->SetTextColor(r, g, b);
    painter->SetPen(x, y);
    painter->DrawString(bytes);
    painter->CloseText();
  }

  // Where pixels differ from the background; fails on any pixel that is neither the
  // background nor exactly `ink`.
  Box Inked(std::uint32_t ink) {
    Box box;
    for (int y = 0; y < BackBuffer::kHeight; ++y) {
      for (int x = 0; x < BackBuffer::kWidth; ++x) {
        const std::uint32_t v = screen.PixelAt(x, y);
        if (v == background) continue;
        EXPECT_EQ(v, ink) << "at " << x << "," << y;
        if (v != ink) return box;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
    }
    return box;
  }

  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < BackBuffer::kHeight; ++y)
      for (int x = 0; x < BackBuffer::kWidth; ++x) out.push_back(screen.PixelAt(x, y));
    return out;
  }

  std::vector<std::uint32_t> PixelsOf(const std::string& bytes) {
    screen.Fill(background);
    Draw(100, 100, bytes);
    return Pixels();
  }

  BackBuffer screen;
  std::unique_ptr<TextPainter> painter;
  std::uint32_t background = 0;
};

TEST_P(TextTest, GlyphsAreOneExactColourOnAnUntouchedBackground) {
  Draw(200, 100, "Hello, World 0123456789");
  const Box box = Inked(screen.MapRgb(kRed, kGreen, kBlue));
  EXPECT_GT(box.count, 100);
  // Glyph pixels lie right of and below the pen, within about one 16-pixel line.
  EXPECT_GE(box.left, 200);
  EXPECT_GE(box.top, 100);
  EXPECT_LT(box.bottom, 100 + 18);
  EXPECT_GE(box.bottom - box.top, 9);
}

// The top line: best score from x 10 must end before the title at x 170, the score from
// x 520 inside the screen.
TEST_P(TextTest, TopLineTextsFitTheirPlacesForSixDigitScores) {
  const std::uint32_t ink = screen.MapRgb(kRed, kGreen, kBlue);
  Draw(10, 5, "High Score: 999999");
  EXPECT_LT(Inked(ink).right, 170);
  screen.Fill(background);
  Draw(520, 5, "Score: 999999");
  const Box score = Inked(ink);
  EXPECT_LT(score.right, 639);
  EXPECT_GE(score.left, 520);
  screen.Fill(background);
  Draw(170, 5, "Quendrix \xA9 2026");
  EXPECT_LT(Inked(ink).right, 520);
}

TEST_P(TextTest, PenMovesToTheEndOfEachString) {
  const auto whole = PixelsOf("Score: 42");
  screen.Fill(background);
  ASSERT_TRUE(painter->OpenText(screen));
  painter->SetTextColor(kRed, kGreen, kBlue);
  painter->SetPen(100, 100);
  painter->DrawString("Score: ");
  painter->DrawString("42");
  painter->CloseText();
  EXPECT_EQ(Pixels(), whole);
}

// Windows-1252 bytes above 127 show their own characters, not the font's missing-glyph
// box (byte 0x81 has no character) nor a question mark.
TEST_P(TextTest, HighBytesRenderAsWindows1252Characters) {
  const auto box = PixelsOf("\x81");
  const auto question = PixelsOf("?");
  const auto blank = PixelsOf(" ");
  for (const std::string bytes : {"\xA9", "\x80", "\x99", "\xE9"}) {
    const auto drawn = PixelsOf(bytes);
    EXPECT_NE(drawn, blank) << static_cast<int>(static_cast<unsigned char>(bytes[0]));
    EXPECT_NE(drawn, box) << static_cast<int>(static_cast<unsigned char>(bytes[0]));
    EXPECT_NE(drawn, question) << static_cast<int>(static_cast<unsigned char>(bytes[0]));
  }
}

// The same string in another colour after it was cached keeps to the new colour.
TEST_P(TextTest, CachedStringTakesTheCurrentColour) {
  Draw(10, 10, "Score: 7");
  screen.Fill(background);
  Draw(10, 10, "Score: 7", 255, 0, 0);
  EXPECT_GT(Inked(screen.MapRgb(255, 0, 0)).count, 20);
}

TEST_P(TextTest, TextIsClippedToTheBackBuffer) {
  const std::uint32_t ink = screen.MapRgb(kRed, kGreen, kBlue);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {-20, -8}, {600, 470}, {635, 100}, {-2000, 5}, {100, 479}, {0, -15}}) {
    screen.Fill(background);
    Draw(x, y, "High Score: 123");
    Inked(ink);  // every pixel is still background or ink, and nothing outside was written
  }
  screen.Fill(background);
  Draw(-20, -8, "High Score: 123");
  const Box box = Inked(ink);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
}

TEST_P(TextTest, EmptyStringAndClosedTextDrawNothing) {
  const auto before = Pixels();
  Draw(10, 10, "");
  painter->SetPen(10, 10);
  painter->DrawString("Score");  // after CloseText
  EXPECT_EQ(Pixels(), before);
}

INSTANTIATE_TEST_SUITE_P(Depths, TextTest, ::testing::Values(16, 32));

TEST(TextOpen, RefusesABackBufferWithoutItsPixels) {
  auto painter = MakeGameTextPainter();
  BackBuffer eightBit(8);
  EXPECT_FALSE(painter->OpenText(eightBit));
  BackBuffer empty(16);
  empty.MutablePixels().clear();
  EXPECT_FALSE(painter->OpenText(empty));
}

TEST(TextOpen, RefusesWithoutAGlyphTable) {
  auto painter = MakeGameTextPainter(nullptr);
  BackBuffer screen(32);
  EXPECT_FALSE(painter->OpenText(screen));
}

// --- the table itself ---

std::vector<std::uint8_t> EmbeddedBytes() {
  const auto bytes = glyphs::GlyphTableBytes();
  return {bytes.begin(), bytes.end()};
}

// Offsets into the embedded table, for damaging it on purpose.
constexpr std::size_t kFirstFace = glyphs::kHeaderBytes;
constexpr std::size_t kFirstGlyph = kFirstFace + glyphs::kFaceHeaderBytes;

TEST(GlyphTableRead, TakesTheEmbeddedTableWhole) {
  const auto table = GlyphTable::Read(glyphs::GlyphTableBytes());
  ASSERT_TRUE(table.has_value());
  for (const glyphs::Face f : {glyphs::Face::Game, glyphs::Face::Dialog}) {
    const GlyphTable::Face& face = table->Of(f);
    EXPECT_EQ(face.glyphs.size(), static_cast<std::size_t>(glyphs::kGlyphCount));
    EXPECT_GT(face.height, face.ascent);
    EXPECT_GT(face.ascent, 0);
    EXPECT_FALSE(face.kerns.empty());
  }
}

// Each damage is one way a table could be cut short or come apart; none may be read.
TEST(GlyphTableRead, RefusesDamagedTables) {
  const std::vector<std::uint8_t> whole = EmbeddedBytes();
  const std::size_t glyphOffset = kFirstGlyph + 20;
  const std::size_t glyphWidth = kFirstGlyph + ('A' - glyphs::kFirstByte) * glyphs::kGlyphBytes + 12;
  struct Damage {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  auto with = [&](std::size_t at, std::uint8_t value) {
    auto b = whole;
    b.at(at) = value;
    return b;
  };
  const std::vector<Damage> damages = {
      {"empty", {}},
      {"header only", {whole.begin(), whole.begin() + glyphs::kHeaderBytes}},
      {"last byte missing", {whole.begin(), whole.end() - 1}},
      {"a byte too many", [&] { auto b = whole; b.push_back(0); return b; }()},
      {"another magic", with(0, 'X')},
      {"another face count", with(4, glyphs::kFaceCount + 1)},
      {"no line height", [&] { auto b = with(kFirstFace + 2, 0); b[kFirstFace + 3] = 0; return b; }()},
      {"a glyph past the coverage", with(glyphOffset + 3, 0x7F)},
      {"a glyph wider than any", with(glyphWidth + 1, 0x10)},
      {"more kerning pairs than there are", with(kFirstFace + 5, 0x7F)},
  };
  for (const Damage& d : damages) EXPECT_FALSE(GlyphTable::Read(d.bytes).has_value()) << d.what;
}

TEST(GlyphTableRead, RefusesKerningPairsOutOfOrder) {
  std::vector<std::uint8_t> bytes = EmbeddedBytes();
  const auto table = GlyphTable::Read(bytes);
  ASSERT_TRUE(table.has_value());
  ASSERT_GE(table->Of(glyphs::Face::Game).kerns.size(), 2u);
  const std::size_t kerns = kFirstGlyph + glyphs::kGlyphCount * glyphs::kGlyphBytes;
  std::swap_ranges(bytes.begin() + kerns, bytes.begin() + kerns + glyphs::kKernBytes,
                   bytes.begin() + kerns + glyphs::kKernBytes);
  EXPECT_FALSE(GlyphTable::Read(bytes).has_value());
}

// --- laying out a line ---

struct Sized {
  std::string bytes;
  int width, height;
};

// A face of square glyphs, to see the layout's arithmetic by itself: every glyph a 4 x 6
// bitmap standing on the baseline, advancing 5.5 pixels; "AV" kerned by -2.25 pixels.
GlyphTable::Face SquareFace(std::vector<std::uint8_t>& ink) {
  ink.assign(4 * 6, 255);
  GlyphTable::Face face;
  face.ascent = 8;
  face.height = 10;
  for (int i = 0; i < glyphs::kGlyphCount; ++i)
    face.glyphs.push_back({0, 6, 4, 6, 0, 6, 4, 6, 5 * 64 + 32, {ink.data(), ink.size()}});
  face.kerns.push_back({'A', 'V', -(2 * 64 + 16)});
  return face;
}

TEST(TextLayout, PenMovesByAdvancesAndKerningAtWholePixels) {
  std::vector<std::uint8_t> ink;
  const GlyphTable::Face face = SquareFace(ink);
  for (const Sized& c : std::vector<Sized>{
           {"", 0, 10},
           {"A", 5, 10},     // the advance, 5.5, rounded down; wider than the 4-pixel glyph
           {"AA", 11, 10},   // the second at 5.5 starts at 5, the pen ends at 11
           {"AV", 8, 10},    // 5.5 - 2.25 = 3.25: the second glyph at 3, the pen at 8.75
           {"VA", 11, 10},   // the pair only kerns in its own order
           {"A\0A", 5, 10},  // a NUL ends the text
           {"\x01\x1F", 0, 10},  // bytes below the table take no room
       }) {
    int w = -1, h = -1;
    MeasureText(face, c.bytes, w, h);
    EXPECT_EQ(w, c.width) << c.bytes;
    EXPECT_EQ(h, c.height) << c.bytes;
  }
  const TextImage kerned = RenderText(face, "AV");
  ASSERT_EQ(kerned.width, 8);
  // Row 2 (the glyphs' top row): the first glyph at 0 to 3, the second at 3 to 6.
  const std::vector<std::uint8_t> row(kerned.coverage.begin() + 2 * 8, kerned.coverage.begin() + 3 * 8);
  EXPECT_EQ(row, (std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255, 255, 0}));
  for (int y : {0, 1, 8, 9}) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(kerned.coverage[y * 8 + x], 0) << x << "," << y;
  }
}

// A glyph reaching left of the pen or above the line widens the box and moves the text
// into it, as far as it reaches.
TEST(TextLayout, GlyphsOutsideTheLineWidenTheBox) {
  std::vector<std::uint8_t> ink;
  GlyphTable::Face face = SquareFace(ink);
  GlyphTable::Glyph& j = face.glyphs['j' - glyphs::kFirstByte];
  j.boxLeft = j.left = -2;   // two pixels left of the pen
  j.boxTop = j.top = 10;     // two rows above the line's top
  int w = 0, h = 0;
  MeasureText(face, "j", w, h);
  EXPECT_EQ(w, 7);   // from -2 to the advance at 5
  EXPECT_EQ(h, 12);  // from -2 to the line's bottom at 10
  const TextImage image = RenderText(face, "j");
  ASSERT_EQ(image.width, 7);
  ASSERT_EQ(image.height, 12);
  EXPECT_EQ(image.coverage[0], 255);  // the glyph's top-left corner is the box's
  EXPECT_EQ(image.coverage[4], 0);
}

// The dialog's texts keep to the room the classic layout gives them: a radio button's or
// check box's text from 17 pixels past its left edge, a push button's inside its 2-pixel
// frames on each side.
TEST(TextLayout, DialogTextsFitTheirControls) {
  const GlyphTable* table = GlyphTable::Embedded();
  ASSERT_NE(table, nullptr);
  const GlyphTable::Face& dialog = table->Of(glyphs::Face::Dialog);
  struct Fits {
    std::string text;
    int maxWidth;
  };
  constexpr int kGlyphAndGap = 13 + 4;
  for (const Fits& f : std::vector<Fits>{{"Keyboard", 69 - kGlyphAndGap},
                                         {"Joystick", 61 - kGlyphAndGap},
                                         {"Use Audio", 149 - kGlyphAndGap},
                                         {"Window Mode", 149 - kGlyphAndGap},
                                         {"Start Game", 65 - 4}}) {
    int w = 0, h = 0;
    MeasureText(dialog, f.text, w, h);
    EXPECT_LE(w, f.maxWidth) << f.text;
    EXPECT_GT(w, 4 * static_cast<int>(f.text.size())) << f.text;  // real letters, not slivers
    EXPECT_GE(h, 11) << f.text;
    EXPECT_LE(h, 14) << f.text;
  }
  // Grey edges: the dialog face has coverage between none and all, the game face none.
  auto greys = [](const TextImage& image) {
    return std::count_if(image.coverage.begin(), image.coverage.end(),
                         [](std::uint8_t v) { return v != 0 && v != 255; });
  };
  EXPECT_GT(greys(RenderText(dialog, "Start Game")), 10);
  EXPECT_EQ(greys(RenderText(table->Of(glyphs::Face::Game), "Start Game")), 0);
}

}  // namespace
