// Paints the real options window into a software renderer and checks the pixels that
// make it read as a classic dialog. The picture is also written as a PNG to look at.
#include "platform/sdl/sdl_controls_render.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/png_file/png_file.h"
#include "game/game_state.h"
#include "platform/controls.h"
#include "platform/headless/headless_devices.h"
#include "startup/options_window.h"

namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 190;
constexpr int kTab = 0x0F;
constexpr int kSpace = 0x39;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kFace{212, 208, 200};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// Keeps every state of the controls that the window showed.
class Snapshots : public HeadlessDevices {
 public:
  std::vector<ControlSet> shown;
  void ShowControls(const ControlSet& c) override { shown.push_back(c); }
};

// --- a small PNG writer: uncompressed deflate blocks are enough for a test picture ---
std::uint32_t Crc(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}
void Be32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& d) {
  Be32(out, static_cast<std::uint32_t>(d.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), d.begin(), d.end());
  out.insert(out.end(), body.begin(), body.end());
  Be32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}
bool WritePng(const std::string& path, SDL_Surface* s) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < s->h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < s->w; ++x) {
      const auto px = static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
      Uint8 r, g, b;
      SDL_GetRGB(px, s->format, &r, &g, &b);
      raw.insert(raw.end(), {r, g, b});
    }
  }
  std::vector<std::uint8_t> z{0x78, 0x01};
  for (std::size_t pos = 0; pos < raw.size();) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                       static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
    pos += n;
  }
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Be32(z, (b << 16) | a);
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> ihdr;
  Be32(ihdr, static_cast<std::uint32_t>(s->w));
  Be32(ihdr, static_cast<std::uint32_t>(s->h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

class ControlsPicture {
 public:
  ControlsPicture() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  }
  ~ControlsPicture() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ok() const { return renderer_ != nullptr; }
  void Paint(const ControlSet& c) {
    RenderControls(renderer_, c);
    SDL_RenderPresent(renderer_);
  }
  Rgb At(int x, int y) const {
    const auto px = static_cast<const std::uint32_t*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
    Uint8 r, g, b;
    SDL_GetRGB(px, surface_->format, &r, &g, &b);
    return {r, g, b};
  }
  // Darkest channel value seen in a rectangle (0 black, 255 white).
  int Darkest(int x, int y, int w, int h) const {
    int d = 255;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        const Rgb p = At(i, j);
        d = std::min({d, p.r, p.g, p.b});
      }
    }
    return d;
  }
  int CountBrighterThan(int level, int x, int y, int w, int h) const {
    int n = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        const Rgb p = At(i, j);
        n += std::min({p.r, p.g, p.b}) > level ? 1 : 0;
      }
    }
    return n;
  }
  int CountOf(Rgb colour, int x, int y, int w, int h) const {
    int n = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) n += At(i, j) == colour ? 1 : 0;
    }
    return n;
  }
  bool Save(const std::string& path) const { return WritePng(path, surface_); }
  // The picture as 8-bit RGB rows.
  RgbPicture Rgb24() const {
    RgbPicture out{kWidth, kHeight, {}};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = At(x, y);
        out.rgb.insert(out.rgb.end(), {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                       static_cast<std::uint8_t>(p.b)});
      }
    }
    return out;
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// The options window as it opens with the given flags, then after the queued events.
std::vector<ControlSet> OptionsWindowStates(int useKeys, int useAudio, int useWin,
                                            const std::vector<OsEvent>& events) {
  Snapshots d;
  for (const OsEvent& e : events) d.QueueOsEvent(e);
  GameState g;
  g.gameTitle = "Quendrix";
  g.useKeys = useKeys;
  g.useAudio = useAudio;
  g.useWin = useWin;
  RunOptionsWindow(g, d);
  return d.shown;
}

OsEvent Key(OsEvent::Type t, int key) {
  OsEvent e;
  e.type = t;
  e.key = key;
  return e;
}

}  // namespace

// The window's text is drawn from the baked glyphs, so every build (Linux, Windows, the
// page's, which compares itself with this one) paints these very pixels. After a
// deliberate change, QX_UPDATE_GOLDEN=1 rewrites the picture.
TEST(RenderControls, OptionsWindowIsTheGoldenPicture) {
  const std::string golden = std::string(QX_SOURCE_DIR) + "/tests/golden/options_window.png";
  ControlsPicture pic;
  ASSERT_TRUE(pic.ok()) << SDL_GetError();
  const auto states = OptionsWindowStates(0, 1, 0, {});
  ASSERT_FALSE(states.empty());
  pic.Paint(states.front());
  const RgbPicture painted = pic.Rgb24();
  if (const char* update = std::getenv("QX_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
    std::string error;
    ASSERT_TRUE(WritePngFile(golden, kWidth, kHeight, 3, painted.rgb.data(), error)) << error;
    GTEST_SKIP() << "rewrote " << golden;
  }
  RgbPicture expected;
  ASSERT_TRUE(ReadPngFile(golden, expected)) << golden;
  ASSERT_EQ(expected.width, painted.width);
  ASSERT_EQ(expected.height, painted.height);
  int differing = 0;
  std::string first;
  for (unsigned y = 0; y < painted.height; ++y) {
    for (unsigned x = 0; x < painted.width; ++x) {
      if (std::equal(painted.At(x, y), painted.At(x, y) + 3, expected.At(x, y))) continue;
      if (differing++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  EXPECT_EQ(differing, 0) << "pixels differ from " << golden << ", the first at " << first;
}

TEST(RenderControls, OptionsWindowLooksLikeAClassicDialog) {
  ControlsPicture pic;
  ASSERT_TRUE(pic.ok()) << SDL_GetError();
  const auto states = OptionsWindowStates(0, 1, 0, {});
  ASSERT_FALSE(states.empty());
  pic.Paint(states.front());
  EXPECT_EQ(pic.CountOf(kBlack, 38, 46, 50, 1), 0) << "no focus frame on Keyboard";
  EXPECT_TRUE(pic.Save(std::string(QX_BINARY_DIR) + "/options_window.png"));

  EXPECT_EQ(pic.At(2, 2), kFace) << "button-face background";
  EXPECT_EQ(pic.At(186, 186), kFace);

  // Start Game (66, 162, 65 x 21): raised, with a dotted focus rectangle inside.
  EXPECT_EQ(pic.At(66, 162), kWhite) << "lit top-left corner";
  EXPECT_LT(pic.Darkest(130, 182, 1, 1), 100) << "dark bottom-right corner";
  int dots = 0;
  for (int x = 70; x < 127; ++x) {
    const bool black = pic.At(x, 165) == kBlack;
    dots += black ? 1 : 0;
    if (black) {
      EXPECT_NE(pic.At(x + 1, 165), kBlack) << "dotted, not solid, at x " << x;
    }
  }
  EXPECT_GE(dots, 20) << "focus rectangle along the button's top";
  EXPECT_LT(pic.Darkest(80, 168, 40, 10), 40) << "the button's black caption";

  // Joystick (106, 44, 61 x 17) is greyed out: grey text, no black, a white emboss.
  const int joyDark = pic.Darkest(123, 44, 44, 17);
  EXPECT_GE(joyDark, 110) << "disabled text must not be black";
  EXPECT_LE(joyDark, 140) << "disabled text is grey";
  EXPECT_GT(pic.CountBrighterThan(230, 123, 44, 44, 17), 5) << "the embossed white copy";
  EXPECT_LT(pic.Darkest(39, 44, 50, 17), 40) << "Keyboard's text is black";

  // Keyboard is checked: a black dot in its circle; the Joystick circle has none.
  EXPECT_EQ(pic.At(22 + 5, 46 + 5), kBlack);
  EXPECT_EQ(pic.At(106 + 5, 46 + 5), kFace) << "disabled circle well is face grey";
  // Use Audio checked shows the mark, Window Mode's box is an empty white well.
  EXPECT_GT(pic.CountOf(kBlack, 32, 79, 9, 9), 10);
  EXPECT_EQ(pic.CountOf(kWhite, 32, 119, 9, 9), 81);

  // The etched frame: a grey line with a white one inside it, broken by the caption.
  EXPECT_EQ(pic.At(8, 80), (Rgb{128, 128, 128}));
  EXPECT_EQ(pic.At(9, 80), kWhite);
  EXPECT_LT(pic.Darkest(16, 8, 60, 13), 40) << "the caption's text";
}

TEST(RenderControls, FocusAndPressedStatesMove) {
  ControlsPicture pic;
  ASSERT_TRUE(pic.ok());
  const auto states = OptionsWindowStates(1, 0, 1,
                                          {Key(OsEvent::Type::KeyDown, kTab),
                                           Key(OsEvent::Type::KeyDown, kTab),
                                           Key(OsEvent::Type::KeyDown, kTab),
                                           Key(OsEvent::Type::KeyDown, kTab),
                                           Key(OsEvent::Type::KeyDown, kSpace)});
  ASSERT_EQ(states.size(), 7u);  // opening, five events, the close that ends the script

  pic.Paint(states[1]);  // focus on Keyboard
  EXPECT_EQ(pic.CountOf(kBlack, 70, 165, 57, 1), 0) << "no focus rectangle on Start Game";
  // Keyboard's text (13 pixels high) starts at x 39 and is centred in the 17-pixel row.
  EXPECT_GE(pic.CountOf(kBlack, 38, 46, 50, 1), 20) << "dotted frame above Keyboard's text";
  EXPECT_EQ(pic.At(106 + 5, 46 + 5), (Rgb{128, 128, 128})) << "checked disabled dot is grey";
  EXPECT_EQ(pic.CountOf(kWhite, 32, 79, 9, 9), 81) << "Use Audio unchecked";
  EXPECT_GT(pic.CountOf(kBlack, 32, 119, 9, 9), 10) << "Window Mode checked";

  pic.Paint(states[5]);  // back on Start Game, Space held: drawn pushed in
  EXPECT_LT(pic.Darkest(66, 162, 1, 1), 100) << "dark top-left corner when pushed";
  EXPECT_EQ(pic.At(130, 182), kWhite);
  EXPECT_TRUE(pic.Save(std::string(QX_BINARY_DIR) + "/options_window_pressed.png"));
}
