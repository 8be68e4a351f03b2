// Sprite registration from BMP images, drawing at every depth and edge, and collisions.
#include "platform/sprite_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/back_buffer.h"
#include "tests/support/bmp_wav_builders.h"

using qxtest::BmpFromPicture;
using qxtest::BmpOptions;
using qxtest::Bytes;
using qxtest::MakeBmp;
using qxtest::Rgb;
using qxtest::SolidBmp;

namespace {

constexpr std::uint32_t kMarker16 = 0xF81F;      // magenta: never a sprite colour here
constexpr std::uint32_t kMarker32 = 0x00FF00FF;

// Looks at the screen's present format, so after screen.Reset the same call yields the marker for
// the new depth.
std::uint32_t Marker(const BackBuffer& screen) {
  return screen.bytesPerPixel == 2 ? kMarker16 : kMarker32;
}

// A picture whose pixels differ: column and row can be read back from the colour on a
// 32-bit screen. With `holes`, a scatter of black pixels in runs of every length, for
// keyed drawing to leave out.
std::vector<Rgb> CoordinatePicture(int w, int h, bool holes = false) {
  // Blue is 200 in each coloured pixel, which keeps it apart from black and from both markers,
  // whose blue is at its maximum, even after the reduction to 16 bits. The casts wrap at 256, so
  // in the 325-wide picture the red value repeats and names a column only up to 255.
  std::vector<Rgb> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The limit grows from 1 to 5 with y % 5. Row 0 is black at columns 0, 11, 22 and so on,
      // while row 4 loses five columns out of each eleven.
      const bool black = holes && ((x * 7 + y * 3) % 11 < 1 + y % 5);
      px.push_back(black ? qxtest::kBlack
                         : Rgb{static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y + 1), 200});
    }
  }
  return px;
}

// Reads one pixel in the stored layout: top row first, rows packed without padding. The position
// isn't checked, so it must lie inside the sprite. Because v starts at 0, a 2-byte pixel gives
// just its 16-bit value on a little-endian machine.
std::uint32_t SpritePixel(const SpriteStore::Sprite& s, int x, int y) {
  const std::uint8_t* p =
      s.pixels.data() + (static_cast<std::size_t>(y) * s.width + x) * s.bytesPerPixel;
  std::uint32_t v = 0;
  std::memcpy(&v, p, static_cast<std::size_t>(s.bytesPerPixel));
  return v;
}

struct SpriteStoreTest : ::testing::Test {
  // Must be declared before the store: members are built in declaration order, and the store's
  // constructor is handed this screen. Tests later change the screen's depth and active flag and
  // expect the store to follow.
  BackBuffer screen{16};
  SpriteStore store{screen};

  int Register(int number, const Bytes& image) {
    return store.RegisterSprite(number, image.data(), image.size(), 0);
  }

  // Every screen pixel against a model of the draw: inside the sprite's rectangle and
  // on the screen it shows the sprite's pixel (keyed: unless that is 0), elsewhere the
  // marker the screen was filled with.
  void ExpectScreenShowsSprite(int number, int x, int y, bool keyed) {
    const SpriteStore::Sprite* s = store.Find(number);
    // In a helper, a failed ASSERT leaves only the helper; the calling test runs on with the
    // failure recorded.
    ASSERT_NE(s, nullptr);
    const std::uint32_t marker = Marker(screen);
    int wrong = 0;
    for (int sy = 0; sy < BackBuffer::kHeight; ++sy) {
      for (int sx = 0; sx < BackBuffer::kWidth; ++sx) {
        // Widened before subtracting, since some draw cases use INT_MIN and INT_MAX as positions,
        // and 0 - INT_MIN doesn't fit in an int.
        const long long ix = static_cast<long long>(sx) - x;
        const long long iy = static_cast<long long>(sy) - y;
        std::uint32_t want = marker;
        if (ix >= 0 && ix < s->width && iy >= 0 && iy < s->height) {
          const std::uint32_t v = SpritePixel(*s, static_cast<int>(ix), static_cast<int>(iy));
          if (!keyed || v != 0) want = v;
        }
        // The counter goes up only for a wrong pixel, and just the first three are described. A
        // sprite drawn one column off would otherwise print thousands of messages; the check on
        // the total after the loops still fails the test.
        if (screen.PixelAt(sx, sy) != want && ++wrong <= 3) {
          ADD_FAILURE() << "screen (" << sx << ", " << sy << ") is " << screen.PixelAt(sx, sy)
                        << ", want " << want << " for sprite at (" << x << ", " << y << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  // Meaningful only after the screen was filled with its marker. Opaque black counts as changed,
  // since black differs from both markers.
  int ChangedPixels() const {
    int n = 0;
    for (int y = 0; y < BackBuffer::kHeight; ++y) {
      for (int x = 0; x < BackBuffer::kWidth; ++x) n += screen.PixelAt(x, y) != Marker(screen);
    }
    return n;
  }
};

// --- registration ---------------------------------------------------------------

TEST_F(SpriteStoreTest, RegistersSizeAndRowsBottomUp) {
  // Top row green, bottom row red: stored bottom-up, held top row first.
  const Bytes bmp = BmpFromPicture({"##", "rr"}, {{'r', Rgb{255, 0, 0}}});
  ASSERT_NE(Register(8, bmp), 0);
  const SpriteStore::Sprite* s = store.Find(8);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 2);
  EXPECT_EQ(s->height, 2);
  EXPECT_EQ(s->bytesPerPixel, 2);
  EXPECT_EQ(SpritePixel(*s, 0, 0), screen.MapRgb(0, 250, 113));
  // (1, 1) lies in the lower row, which the file stores first. Pure red is 31 << 11, or 0xF800.
  EXPECT_EQ(SpritePixel(*s, 1, 1), 0xF800u);
}

TEST_F(SpriteStoreTest, TopDownImageWithNegativeHeightIsReadTopRowFirst) {
  BmpOptions topDown;
  topDown.topDown = true;
  const Bytes bmp = BmpFromPicture({"##", "rr"}, {{'r', Rgb{255, 0, 0}}}, topDown);
  ASSERT_NE(Register(8, bmp), 0);
  const SpriteStore::Sprite* s = store.Find(8);
  ASSERT_NE(s, nullptr);
  // The negative height only tells the row order; the sprite keeps the positive count.
  EXPECT_EQ(s->height, 2);
  EXPECT_EQ(SpritePixel(*s, 0, 0), screen.MapRgb(0, 250, 113));
  EXPECT_EQ(SpritePixel(*s, 0, 1), 0xF800u);
}

TEST_F(SpriteStoreTest, ImageWithoutTrailingBytesAndWithImageSizeFieldRegisters) {
  // Like the shot: 3 x 14, file ends with its last (padded) row, image size 168.
  BmpOptions noTrail;
  noTrail.trailingBytes = 0;
  Bytes bmp = SolidBmp(3, 14, qxtest::kMainGreen, noTrail);
  // Three pixels take 9 bytes, padded to 12, and 14 such rows make 168. With the 54 header bytes
  // the file is 222 bytes long.
  qxtest::Put32(bmp, 34, 168);
  ASSERT_EQ(bmp.size(), 222u);
  EXPECT_NE(Register(20, bmp), 0);
  ASSERT_NE(store.Find(20), nullptr);
  EXPECT_EQ(store.Find(20)->width, 3);
}

TEST_F(SpriteStoreTest, LastRowPaddingMayBeMissing) {
  BmpOptions noTrail;
  noTrail.trailingBytes = 0;
  Bytes bmp = SolidBmp(3, 2, qxtest::kMainGreen, noTrail);
  bmp.pop_back();  // the final row's pad byte is never read
  EXPECT_NE(Register(1, bmp), 0);
  // The image needs 54 + 12 + 9 = 75 bytes, as the second row counts without its 3 pad bytes. It
  // had 78: at 77 only padding is gone, and after three more it has 74, one too few.
  bmp.pop_back();
  bmp.pop_back();
  bmp.pop_back();  // now a pixel byte is missing
  EXPECT_EQ(Register(1, bmp), 0);
}

TEST_F(SpriteStoreTest, EveryTruncatedImageIsRefusedAndTheWholeOneTaken) {
  BmpOptions noTrail;
  noTrail.trailingBytes = 0;
  const Bytes whole = MakeBmp(5, 3, std::vector<Rgb>(15, qxtest::kMainGreen), noTrail);
  // Cut after every header field and every pixel byte; each prefix gets its own
  // exact-size buffer so that a read past the end is caught by the sanitizers.
  const std::size_t lastPad = 1;  // 5 * 3 = 15 bytes a row, padded to 16
  // The whole file is 54 + 3 * 16 = 102 bytes, so the longest prefix tried is 100. Size 101 is
  // left out because it lacks only the final pad byte and would rightly be accepted.
  for (std::size_t n = 0; n + lastPad < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(store.RegisterSprite(8, n ? cut.data() : nullptr, n, 0), 0) << "size " << n;
    EXPECT_EQ(store.Find(8), nullptr);
  }
  EXPECT_NE(Register(8, whole), 0);
}

TEST_F(SpriteStoreTest, MalformedImagesAreRefusedAndLeaveTheNumberEmpty) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  // Each entry overwrites one field of the 4 x 4 image: offset 10 is where the pixels start, 18
  // the width, 22 the height, 28 the bits per pixel, 30 the compression. The file has 48 pixel
  // bytes. Five rows would need 60, a width of 7 would need 24 a row, and pixels starting at 60
  // leave only 42. INT_MIN as a height matters because its positive counterpart doesn't fit in an
  // int.
  const Case cases[] = {
      {"signature BA", [](Bytes& b) { b[1] = 'A'; }},
      {"signature lower case", [](Bytes& b) { b[0] = 'b'; }},
      {"compression 1 (RLE8)", [](Bytes& b) { qxtest::Put32(b, 30, 1); }},
      {"compression 3 (bit fields)", [](Bytes& b) { qxtest::Put32(b, 30, 3); }},
      {"8 bits per pixel", [](Bytes& b) { qxtest::Put16(b, 28, 8); }},
      {"16 bits per pixel", [](Bytes& b) { qxtest::Put16(b, 28, 16); }},
      {"32 bits per pixel", [](Bytes& b) { qxtest::Put16(b, 28, 32); }},
      {"0 bits per pixel", [](Bytes& b) { qxtest::Put16(b, 28, 0); }},
      {"width 0", [](Bytes& b) { qxtest::Put32(b, 18, 0); }},
      {"negative width", [](Bytes& b) { qxtest::Put32(b, 18, static_cast<std::uint32_t>(-4)); }},
      {"width INT_MIN", [](Bytes& b) { qxtest::Put32(b, 18, 0x80000000u); }},
      {"height 0", [](Bytes& b) { qxtest::Put32(b, 22, 0); }},
      {"height INT_MIN", [](Bytes& b) { qxtest::Put32(b, 22, 0x80000000u); }},
      {"absurd width", [](Bytes& b) { qxtest::Put32(b, 18, 0x7FFFFFFF); }},
      {"absurd height", [](Bytes& b) { qxtest::Put32(b, 22, 0x7FFFFFFF); }},
      {"absurd negative height", [](Bytes& b) { qxtest::Put32(b, 22, 0x80000001u); }},
      {"one row too many", [](Bytes& b) { qxtest::Put32(b, 22, 5); }},
      {"one column too many", [](Bytes& b) { qxtest::Put32(b, 18, 7); }},
      {"pixel offset past the end", [](Bytes& b) { qxtest::Put32(b, 10, 10000); }},
      {"pixel offset wraps", [](Bytes& b) { qxtest::Put32(b, 10, 0xFFFFFFFF); }},
      {"pixel offset leaves too little", [](Bytes& b) { qxtest::Put32(b, 10, 60); }},
  };
  // 4 x 4 with no trailing bytes: every byte of the pixel data is needed.
  BmpOptions noTrail;
  noTrail.trailingBytes = 0;
  const Bytes good = SolidBmp(4, 4, qxtest::kMainGreen, noTrail);
  for (const Case& c : cases) {
    // A good image is put back before each case, so that the empty number afterwards shows that
    // the failed registration cleared it, not that it was empty all along.
    ASSERT_NE(Register(8, good), 0);
    Bytes bad = good;
    c.spoil(bad);
    EXPECT_EQ(Register(8, bad), 0) << c.what;
    EXPECT_EQ(store.Find(8), nullptr) << c.what << ": the old image must be released";
  }
}

TEST_F(SpriteStoreTest, NullImageAndNegativeNumbersAreRefused) {
  const Bytes good = SolidBmp(2, 2, qxtest::kMainGreen);
  // The size of 100 is enough for a small image, so the null pointer alone is the reason for the
  // refusal.
  EXPECT_EQ(store.RegisterSprite(8, nullptr, 100, 0), 0);
  EXPECT_EQ(Register(-1, good), 0);
  EXPECT_EQ(Register(INT_MIN, good), 0);
  EXPECT_EQ(store.Find(-1), nullptr);
}

TEST_F(SpriteStoreTest, AnyNonNegativeNumberIsTaken) {
  const Bytes good = SolidBmp(2, 2, qxtest::kMainGreen);
  // The numbers are sparse, up to INT_MAX, so storage can't depend on their size. The neighbours
  // 254 and INT_MAX - 1 must stay empty.
  for (int number : {0, 255, 256, 100000, INT_MAX}) {
    EXPECT_NE(Register(number, good), 0) << number;
    EXPECT_NE(store.Find(number), nullptr) << number;
  }
  EXPECT_EQ(store.Find(254), nullptr);
  EXPECT_EQ(store.Find(INT_MAX - 1), nullptr);
  // A failure on a large number empties it as well.
  EXPECT_EQ(store.RegisterSprite(INT_MAX, good.data(), 10, 0), 0);
  EXPECT_EQ(store.Find(INT_MAX), nullptr);
}

TEST_F(SpriteStoreTest, ReRegisteringReplacesTheImage) {
  ASSERT_NE(Register(8, SolidBmp(2, 2, qxtest::kMainGreen)), 0);
  ASSERT_NE(Register(8, SolidBmp(5, 3, Rgb{255, 255, 255})), 0);
  const SpriteStore::Sprite* s = store.Find(8);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 5);
  // Pixel (4, 2) exists only in the 5 x 3 replacement, so reading white there shows that the
  // pixels were replaced along with the size.
  EXPECT_EQ(SpritePixel(*s, 4, 2), 0xFFFFu);
}

TEST(SpriteStoreDepth, DisplayDepthDecidesWhetherAndHowImagesRegister) {
  struct Case {
    int depth;
    bool taken;
    int bytesPerPixel;
  };
  const Bytes bmp = SolidBmp(3, 2, qxtest::kMainGreen);
  // A 24-bit display is served with 4-byte pixels like a 32-bit one, while an 8-bit display takes
  // no image at all. For that last case the 0 is just a filler, since there is no sprite to look
  // at.
  for (const Case c : {Case{16, true, 2}, Case{24, true, 4}, Case{32, true, 4},
                       Case{8, false, 0}}) {
    BackBuffer screen(c.depth);
    SpriteStore store(screen);
    EXPECT_EQ(store.RegisterSprite(8, bmp.data(), bmp.size(), 0) != 0, c.taken) << c.depth;
    const SpriteStore::Sprite* s = store.Find(8);
    ASSERT_EQ(s != nullptr, c.taken) << c.depth;
    if (s) {
      EXPECT_EQ(s->bytesPerPixel, c.bytesPerPixel) << c.depth;
    }
  }
}

// --- conversion -----------------------------------------------------------------

TEST(SpriteStoreConversion, Sixteen_BitsDropLowBitsAndDarkPixelsBecomeKey) {
  struct Case {
    Rgb in;
    std::uint16_t out;
  };
  // Red and blue lose their low 3 bits and green its low 2. For {96, 123, 102} that is 96 >> 3 =
  // 12, 123 >> 2 = 30 and 102 >> 3 = 12. {7, 3, 7} has the largest value in each channel that
  // still drops to 0.
  const Case cases[] = {
      {{0, 250, 113}, (0 << 11) | (62 << 5) | 14},
      {{255, 255, 255}, 0xFFFF},
      {{7, 3, 7}, 0},        // darkest edge shades vanish into the key colour
      {{0, 0, 0}, 0},
      {{8, 0, 0}, 1 << 11},  // one step above the cut in each channel stays visible
      {{0, 4, 0}, 1 << 5},
      {{0, 0, 8}, 1},
      {{15, 7, 15}, (1 << 11) | (1 << 5) | 1},  // no rounding up
      {{96, 123, 102}, (12 << 11) | (30 << 5) | 12},
  };
  std::vector<Rgb> px;
  for (const Case& c : cases) px.push_back(c.in);
  // The image is a single row with one pixel for each case, so column i of the sprite is checked
  // against cases[i].
  const Bytes bmp = MakeBmp(static_cast<int>(px.size()), 1, px);
  BackBuffer screen(16);
  SpriteStore store(screen);
  ASSERT_NE(store.RegisterSprite(1, bmp.data(), bmp.size(), 0), 0);
  const SpriteStore::Sprite* s = store.Find(1);
  ASSERT_NE(s, nullptr);
  for (std::size_t i = 0; i < px.size(); ++i) {
    EXPECT_EQ(SpritePixel(*s, static_cast<int>(i), 0), cases[i].out)
        << int(cases[i].in.r) << "," << int(cases[i].in.g) << "," << int(cases[i].in.b);
  }
}

TEST(SpriteStoreConversion, ThirtyTwoBitsCopyBlueGreenRedAndZeroTheFourthByte) {
  const std::vector<Rgb> px = {{0, 250, 113}, {7, 3, 7}, {1, 0, 0}, {0, 0, 0}, {255, 255, 255}};
  const Bytes bmp = MakeBmp(5, 1, px);
  for (int depth : {24, 32}) {
    BackBuffer screen(depth);
    SpriteStore store(screen);
    ASSERT_NE(store.RegisterSprite(1, bmp.data(), bmp.size(), 0), 0);
    const SpriteStore::Sprite* s = store.Find(1);
    ASSERT_NE(s, nullptr);
    for (std::size_t i = 0; i < px.size(); ++i) {
      // The bytes are looked at one by one instead of through SpritePixel, because the order in
      // memory is what matters here. The fourth byte must be 0, or black would no longer equal the
      // key value 0.
      const std::uint8_t* p = s->pixels.data() + i * 4;
      EXPECT_EQ(p[0], px[i].b);
      EXPECT_EQ(p[1], px[i].g);
      EXPECT_EQ(p[2], px[i].r);
      EXPECT_EQ(p[3], 0);
    }
    // Dark pixels survive at this depth: only true black is the key colour.
    EXPECT_NE(SpritePixel(*s, 1, 0), 0u);
    EXPECT_EQ(SpritePixel(*s, 3, 0), 0u);
  }
}

TEST_F(SpriteStoreTest, RowPaddingIsNeverShown) {
  BmpOptions pad;
  // Two pixels take 6 bytes and each row is padded to 8. White padding would show up as stray
  // pixels or shifted rows if it were ever taken for image data.
  pad.padByte = 0xFF;
  ASSERT_NE(Register(1, BmpFromPicture({"#.", ".#", "##"}, {}, pad)), 0);
  screen.Fill(Marker(screen));
  store.DrawSpriteOpaque(1, 0, 0);
  ExpectScreenShowsSprite(1, 0, 0, false);
  // Column 2 is the first one right of the sprite, where row padding would land. The black pixel
  // at (1, 0) is painted, since this is opaque drawing.
  EXPECT_EQ(screen.PixelAt(2, 0), kMarker16);
  EXPECT_EQ(screen.PixelAt(1, 0), 0u);
}

// --- drawing --------------------------------------------------------------------

struct DrawCase {
  const char* what;
  int w, h, x, y;
  int drawnPixels;  // opaque pixels that land on the screen
};

// The last number is visible columns times visible rows. At (-5, -10) an 8 x 14 image keeps 8 - 5
// = 3 columns and 14 - 10 = 4 rows; at (636, 475) it keeps 640 - 636 = 4 and 480 - 475 = 5. The
// INT_MIN and INT_MAX positions are there because x + w or a negated x overflows an int, and such
// a sprite must simply be off the screen.
const DrawCase kDrawCases[] = {
    {"ship wholly on screen", 80, 40, 100, 20, 80 * 40},
    {"ship at x 640: nothing", 80, 40, 640, 20, 0},
    {"ship at x 639: one column", 80, 40, 639, 20, 40},
    {"ship at x 560: just fits", 80, 40, 560, 20, 80 * 40},
    {"ship at x 561: last column cut", 80, 40, 561, 20, 79 * 40},
    {"ship at x -79: rightmost column only", 80, 40, -79, 20, 40},
    {"ship at x -80: nothing", 80, 40, -80, 20, 0},
    {"ship at x -1", 80, 40, -1, 20, 79 * 40},
    {"bomb at y 470: top 10 rows", 8, 14, 300, 470, 8 * 10},
    {"bomb at y 480: nothing", 8, 14, 300, 480, 0},
    {"bomb at y 479: top row", 8, 14, 300, 479, 8},
    {"bomb at y -13: bottom row", 8, 14, 300, -13, 8},
    {"bomb at y -14: nothing", 8, 14, 300, -14, 0},
    {"bomb in the top-left corner, cut both ways", 8, 14, -5, -10, 3 * 4},
    {"bomb in the bottom-right corner, cut both ways", 8, 14, 636, 475, 4 * 5},
    {"banner wider than half the screen", 325, 50, 162, 200, 325 * 50},
    {"far left", 8, 14, INT_MIN, 10, 0},
    {"far right", 8, 14, INT_MAX, 10, 0},
    {"far up", 8, 14, 10, INT_MIN, 0},
    {"far down", 8, 14, 10, INT_MAX, 0},
    {"just inside far left", 8, 14, -7, INT_MIN + 1, 0},
};

// The parameters are the screen depth and whether to draw keyed. WithParamInterface adds them to a
// fixture that already derives from ::testing::Test.
class SpriteDrawTest : public SpriteStoreTest,
                       public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(SpriteDrawTest, ClipsToTheScreenAndDrawsExactlyTheVisiblePart) {
  const auto [depth, keyed] = GetParam();
  // Has to come before registering: the pixels are converted for the screen's format at that time,
  // and a sprite made for another format isn't drawn.
  screen.Reset(depth);
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(c.what);
    for (bool holes : {false, true}) {
      ASSERT_NE(Register(11, MakeBmp(c.w, c.h, CoordinatePicture(c.w, c.h, holes))), 0);
      screen.Fill(Marker(screen));
      if (keyed) {
        store.DrawSpriteKeyed(11, c.x, c.y);
      } else {
        store.DrawSpriteOpaque(11, c.x, c.y);
      }
      // Opaque drawing paints black too, so every visible pixel changes.
      if (!keyed || !holes) {
        EXPECT_EQ(ChangedPixels(), c.drawnPixels);
      }
      ExpectScreenShowsSprite(11, c.x, c.y, keyed);
    }
  }
}

// Two depths times two ways of drawing give four runs, and each goes through the whole table with
// and without holes.
INSTANTIATE_TEST_SUITE_P(DepthsAndModes, SpriteDrawTest,
                         ::testing::Combine(::testing::Values(16, 32), ::testing::Bool()));

TEST(SpriteDrawExamples, ShipAtMinus79ShowsItsRightmostColumnAtScreenColumn0) {
  BackBuffer screen(32);
  SpriteStore store(screen);
  const Bytes bmp = MakeBmp(80, 40, CoordinatePicture(80, 40));
  ASSERT_NE(store.RegisterSprite(11, bmp.data(), bmp.size(), 0), 0);
  screen.Fill(kMarker32);
  store.DrawSpriteKeyed(11, -79, 20);
  for (int row = 0; row < 40; ++row) {
    std::uint8_t r, g, b;
    screen.RgbAt(0, 20 + row, r, g, b);
    // The colours carry image coordinates plus one, so red 80 proves that the last column was
    // drawn and not the first, which a clip that forgot to skip 79 source columns would show.
    EXPECT_EQ(r, 80);  // image column 79
    EXPECT_EQ(g, row + 1);
    // The next column keeps its marker, so exactly one column was drawn.
    EXPECT_EQ(screen.PixelAt(1, 20 + row), kMarker32);
  }
}

TEST_F(SpriteStoreTest, OpaquePaintsBlackKeyedLetsTheScreenShowThrough) {
  // Black around a figure, and a dark pixel that is black at 16 bits.
  const Bytes bmp =
      BmpFromPicture({".#.", "#d#", ".#."}, {{'d', Rgb{7, 3, 7}}});
  ASSERT_NE(Register(21, bmp), 0);

  screen.Fill(kMarker16);
  store.DrawSpriteOpaque(21, 10, 10);
  // (10, 10) is a black corner of the picture and (11, 11) its dark centre. Both are 0 at 16 bits,
  // since 7 >> 3 and 3 >> 2 are 0, and opaque drawing paints them all the same.
  EXPECT_EQ(screen.PixelAt(10, 10), 0u);
  EXPECT_EQ(screen.PixelAt(11, 11), 0u);
  EXPECT_EQ(screen.PixelAt(11, 10), screen.MapRgb(0, 250, 113));

  screen.Fill(kMarker16);
  store.DrawSpriteKeyed(21, 10, 10);
  EXPECT_EQ(screen.PixelAt(10, 10), kMarker16);
  EXPECT_EQ(screen.PixelAt(11, 11), kMarker16);  // the dark pixel became the key colour
  EXPECT_EQ(screen.PixelAt(11, 10), screen.MapRgb(0, 250, 113));
  EXPECT_EQ(screen.PixelAt(12, 12), kMarker16);

  // At 32 bits the dark pixel is not the key colour and is drawn.
  BackBuffer deep(32);
  // A second store is needed because each one converts its images for the screen it was given.
  SpriteStore deepStore(deep);
  ASSERT_NE(deepStore.RegisterSprite(21, bmp.data(), bmp.size(), 0), 0);
  deep.Fill(kMarker32);
  deepStore.DrawSpriteKeyed(21, 10, 10);
  EXPECT_EQ(deep.PixelAt(11, 11), deep.MapRgb(7, 3, 7));
  EXPECT_EQ(deep.PixelAt(10, 10), kMarker32);
}

TEST_F(SpriteStoreTest, InactiveDisplayEmptyAndNegativeNumbersDrawNothing) {
  ASSERT_NE(Register(20, SolidBmp(3, 14, qxtest::kMainGreen)), 0);
  screen.Fill(kMarker16);
  screen.active = false;
  store.DrawSpriteOpaque(20, 100, 100);
  store.DrawSpriteKeyed(20, 100, 100);
  // The pixels can still be read while the display is inactive, which is how the marker is seen to
  // be untouched.
  EXPECT_EQ(ChangedPixels(), 0);

  screen.active = true;
  store.DrawSpriteOpaque(19, 100, 100);
  store.DrawSpriteKeyed(19, 100, 100);
  store.DrawSpriteOpaque(-1, 100, 100);
  store.DrawSpriteKeyed(1000, 100, 100);
  EXPECT_EQ(ChangedPixels(), 0);

  // The control: the same sprite at the same place does draw once the display is active, so the
  // zeros above come from the checks and not from a bad image or position.
  store.DrawSpriteOpaque(20, 100, 100);
  EXPECT_EQ(ChangedPixels(), 3 * 14);
}

TEST_F(SpriteStoreTest, ImageMadeForAnotherScreenFormatIsNotDrawn) {
  ASSERT_NE(Register(20, SolidBmp(3, 14, qxtest::kMainGreen)), 0);
  // The sprite keeps its 2-byte pixels while the screen now has 4 bytes a pixel. Copying rows
  // between them would mix up pixels and read the wrong amount, so both draw calls must leave the
  // screen alone.
  screen.Reset(32);  // the display changed depth after registration
  screen.Fill(kMarker32);
  store.DrawSpriteOpaque(20, 0, 0);
  store.DrawSpriteKeyed(20, 0, 0);
  EXPECT_EQ(ChangedPixels(), 0);
}

// --- collision ------------------------------------------------------------------

struct CollideTest : SpriteStoreTest {
  // Asks in both orders, so each collision test also checks symmetry. It uses EXPECT because
  // ASSERT can't be used in a function that returns a value.
  int Collide(int a, int xa, int ya, int b, int xb, int yb) {
    const int ab = store.SpritesCollide(a, xa, ya, b, xb, yb);
    EXPECT_EQ(store.SpritesCollide(b, xb, yb, a, xa, ya), ab)
        << "order changed the answer for (" << xa << "," << ya << ") (" << xb << "," << yb << ")";
    return ab;
  }
};

TEST_F(CollideTest, RectanglesThatOnlyTouchNeverCollide) {
  enum { kCannon = 8, kBomb = 21 };
  ASSERT_NE(Register(kCannon, SolidBmp(61, 39, qxtest::kMainGreen)), 0);
  ASSERT_NE(Register(kBomb, SolidBmp(8, 14, qxtest::kMainGreen)), 0);
  // The cannon at x 300 covers columns 300 to 360.
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 361, 430), 0);
  // 360 is the cannon's last column, so one column is shared. The pairs below repeat this for the
  // other sides: the cannon's rows are 420 to 458, and an 8 x 14 bomb at 292 ends at column 299,
  // and at 406 it ends at row 419.
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 360, 430), 1);
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 292, 430), 0);  // touching on the left
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 293, 430), 1);
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 320, 406), 0);  // touching from above
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 320, 407), 1);
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 320, 459), 0);  // touching from below
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 320, 458), 1);
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 361, 459), 0);  // corner to corner
  EXPECT_EQ(Collide(kCannon, 300, 420, kBomb, 360, 458), 1);
}

TEST_F(CollideTest, OverlapOfBlackPixelsOnlyDoesNotCollide) {
  ASSERT_NE(Register(1, BmpFromPicture({"##..", "##..", "....", "...."})), 0);
  ASSERT_NE(Register(2, SolidBmp(2, 2, qxtest::kMainGreen)), 0);
  // The only solid block is at columns and rows 0 to 1. At (2, 2) and (1, 2) the small sprite
  // covers rows 2 to 3, all black; at (1, 1) it meets the block in the single pixel (1, 1).
  EXPECT_EQ(Collide(1, 0, 0, 2, 2, 2), 0);  // wholly over black
  EXPECT_EQ(Collide(1, 0, 0, 2, 1, 2), 0);
  EXPECT_EQ(Collide(1, 0, 0, 2, 1, 1), 1);  // one corner pixel meets
  // Black against black, rectangles fully overlapping.
  ASSERT_NE(Register(3, SolidBmp(4, 4, qxtest::kBlack)), 0);
  EXPECT_EQ(Collide(1, 0, 0, 3, 0, 0), 0);
}

TEST_F(CollideTest, ShotBetweenTheLegsMissesAndOnALegHits) {
  ASSERT_NE(Register(14, BmpFromPicture({
                             "##########",
                             "##########",
                             "##......##",
                             "##......##",
                             "##......##",
                         })),
            0);
  ASSERT_NE(Register(20, SolidBmp(3, 14, qxtest::kMainGreen)), 0);
  // The figure covers rows 100 to 104, with legs in columns 100 to 101 and 108 to 109 from row 102
  // down. The gap is columns 102 to 107, so a shot 3 wide fits at x 102 and at 105, while at 106
  // it reaches column 108.
  EXPECT_EQ(Collide(20, 103, 202, 14, 100, 100), 0);  // rectangles do not reach
  EXPECT_EQ(Collide(20, 103, 90, 14, 100, 100), 1);   // reaches the top bar
  EXPECT_EQ(Collide(20, 102, 102, 14, 100, 100), 0);  // wholly in the gap, touching the left leg
  EXPECT_EQ(Collide(20, 105, 102, 14, 100, 100), 0);  // ... and the right one
  EXPECT_EQ(Collide(20, 104, 101, 14, 100, 100), 1);  // one row higher meets the body
  EXPECT_EQ(Collide(20, 106, 102, 14, 100, 100), 1);  // its right column on the right leg
  EXPECT_EQ(Collide(20, 100, 102, 14, 100, 100), 1);
}

TEST_F(CollideTest, DarkPixelIsEmptyAtSixteenBitsOnly) {
  const Bytes dark = SolidBmp(2, 2, Rgb{7, 3, 7});
  const Bytes solid = SolidBmp(2, 2, qxtest::kMainGreen);
  ASSERT_NE(Register(1, dark), 0);
  ASSERT_NE(Register(2, solid), 0);
  // The two share the screen pixel (1, 1), but the dark one was stored as 0 and counts as empty.
  // The deep store below keeps its colour, and the same positions collide.
  EXPECT_EQ(Collide(1, 0, 0, 2, 1, 1), 0);

  BackBuffer deep(32);
  SpriteStore deepStore(deep);
  ASSERT_NE(deepStore.RegisterSprite(1, dark.data(), dark.size(), 0), 0);
  ASSERT_NE(deepStore.RegisterSprite(2, solid.data(), solid.size(), 0), 0);
  EXPECT_EQ(deepStore.SpritesCollide(1, 0, 0, 2, 1, 1), 1);
}

TEST_F(CollideTest, EmptyNumbersNeverCollideAndTheScreenPlaysNoPart) {
  ASSERT_NE(Register(20, SolidBmp(3, 14, qxtest::kMainGreen)), 0);
  EXPECT_EQ(Collide(20, 0, 0, 7, 0, 0), 0);
  EXPECT_EQ(Collide(-1, 0, 0, 20, 0, 0), 0);
  EXPECT_EQ(Collide(20, -500, -900, 20, -499, -890), 1);  // far off screen
  // The sprites share just one pixel, at column 5002 and row 5013.
  EXPECT_EQ(Collide(20, 5000, 5000, 20, 5002, 5013), 1);
  screen.active = false;
  EXPECT_EQ(Collide(20, 10, 10, 20, 11, 11), 1);
  // The distance doesn't fit in an int. Wrapped to 32 bits, INT_MAX - INT_MIN becomes -1, which
  // would look like sprites one pixel apart.
  EXPECT_EQ(Collide(20, INT_MAX, INT_MAX, 20, INT_MIN, INT_MIN), 0);
  // These really are one column apart and overlap, but x plus the width of 3 passes INT_MAX, so
  // the edges need a wider type too.
  EXPECT_EQ(Collide(20, INT_MAX - 1, 0, 20, INT_MAX - 2, 0), 1);
}

TEST_F(CollideTest, AgreesWithAPixelByPixelModelAtManyOffsets) {
  // Two irregular pictures; every relative offset in a window around them is compared
  // with a direct test of "some screen position holds a non-black pixel of both".
  const std::vector<std::string> a = {"#..#.##", ".#.....", "..##..#", "#.....#", ".##.#.."};
  const std::vector<std::string> b = {".#.", "#..", "..#", ".#."};
  ASSERT_NE(Register(1, BmpFromPicture(a)), 0);
  ASSERT_NE(Register(2, BmpFromPicture(b)), 0);
  // Answers false outside the picture, so the model needs no separate rectangle test. It takes the
  // first row's length as the width, which is right because all rows are equally long.
  auto solid = [](const std::vector<std::string>& p, int x, int y) {
    return y >= 0 && y < static_cast<int>(p.size()) && x >= 0 &&
           x < static_cast<int>(p[0].size()) && p[y][x] == '#';
  };
  // The rectangles overlap for dx from -2 to 6 and dy from -3 to 4. The window goes at least two
  // steps further on each side, so touching and separate positions are compared as well.
  for (int dy = -6; dy <= 7; ++dy) {
    for (int dx = -5; dx <= 9; ++dx) {
      int want = 0;
      // Walking over the pixels of the first picture is enough, since a collision needs a solid
      // pixel there. The second picture is shifted by (dx, dy), so the same screen position is (x
      // - dx, y - dy) in it. Both loops end at the first hit.
      for (int y = 0; y < 5 && !want; ++y) {
        for (int x = 0; x < 7 && !want; ++x) want = solid(a, x, y) && solid(b, x - dx, y - dy);
      }
      EXPECT_EQ(Collide(1, 40, 60, 2, 40 + dx, 60 + dy), want) << dx << "," << dy;
    }
  }
}

}  // namespace
