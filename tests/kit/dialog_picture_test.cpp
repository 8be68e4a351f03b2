// Paints the real options window and checks the pixels that make it read as a classic
// dialog. The picture is also written as a PNG to look at, and for the page's test to
// compare its own with.
#include "platform/kit/dialog_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "assets/png_file/png_file.h"
#include "game/game_state.h"
#include "platform/controls.h"
#include "platform/headless/headless_devices.h"
#include "platform/kit/message_box.h"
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

// The options window's client area as the painter leaves it.
class ControlsPicture {
 public:
  void Paint(const ControlSet& c) { picture_ = PaintControls(c, kWidth, kHeight); }
  bool ok() const {
    return picture_.width == kWidth && picture_.height == kHeight &&
           picture_.rgba.size() == static_cast<std::size_t>(kWidth) * kHeight * 4;
  }
  Rgb At(int x, int y) const {
    const std::uint8_t* p = picture_.At(x, y);
    return {p[0], p[1], p[2]};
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
  bool Save(const std::string& path) const {
    std::string error;
    return WritePngFile(path, kWidth, kHeight, 3, Rgb24().rgb.data(), error);
  }

 private:
  DialogPicture picture_;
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
// page's, which compares itself with the opening picture) paints these very pixels. Each
// golden picture is one state of the window: as it opens (Start Game focused), with the
// focus on a check box, and with a button held down. After a deliberate change,
// QX_UPDATE_GOLDEN=1 rewrites the pictures.
struct GoldenState {
  const char* file;            // in tests/golden/
  std::vector<OsEvent> events;  // sent to the window as it opens
  std::size_t shown;           // which of the states it showed: 0 is the opening one
};

void PrintTo(const GoldenState& state, std::ostream* out) { *out << state.file; }

class DialogGolden : public ::testing::TestWithParam<GoldenState> {};

TEST_P(DialogGolden, OptionsWindowIsTheGoldenPicture) {
  const GoldenState& state = GetParam();
  const std::string golden = std::string(QX_SOURCE_DIR) + "/tests/golden/" + state.file;
  ControlsPicture pic;
  const auto states = OptionsWindowStates(0, 1, 0, state.events);
  ASSERT_GT(states.size(), state.shown);
  pic.Paint(states[state.shown]);
  ASSERT_TRUE(pic.ok());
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

// Tab goes Start Game, Keyboard, (Joystick is disabled), Use Audio.
INSTANTIATE_TEST_SUITE_P(
    golden, DialogGolden,  // so that `ctest -R golden` rewrites these with the frames
    ::testing::Values(
        GoldenState{"options_window.png", {}, 0},
        GoldenState{"options_window_check_box_focused.png",
                    {Key(OsEvent::Type::KeyDown, kTab), Key(OsEvent::Type::KeyDown, kTab)}, 2},
        GoldenState{"options_window_button_held.png", {Key(OsEvent::Type::KeyDown, kSpace)}, 1}),
    [](const ::testing::TestParamInfo<GoldenState>& info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      std::erase(name, '_');
      return name;
    });

TEST(DialogPicture, OptionsWindowLooksLikeAClassicDialog) {
  ControlsPicture pic;
  const auto states = OptionsWindowStates(0, 1, 0, {});
  ASSERT_FALSE(states.empty());
  pic.Paint(states.front());
  ASSERT_TRUE(pic.ok());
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

TEST(DialogPicture, FocusAndPressedStatesMove) {
  ControlsPicture pic;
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

// The error box: the icon where the layout puts it, the text beside it, and OK raised with
// the focus, all on the face colour; nothing drawn past the client area's edges.
TEST(DialogPicture, MessageBoxHasIconTextAndFocusedOk) {
  const std::string text = "The settings file could not be written.";
  int tw = 0, th = 0;
  MeasureDialogText(text, tw, th);
  ASSERT_GT(tw, 0);
  const MessageBoxDialog box(text, tw, th);
  const DialogPicture pic = PaintMessageBox(box);
  ASSERT_EQ(pic.width, box.Width());
  ASSERT_EQ(pic.height, box.Height());
  ASSERT_EQ(pic.rgba.size(), static_cast<std::size_t>(pic.width) * pic.height * 4);
  const auto at = [&](int x, int y) {
    const std::uint8_t* p = pic.At(x, y);
    return Rgb{p[0], p[1], p[2]};
  };

  const Rgb iconColours[] = {kFace, {255, 0, 0}, {128, 0, 0}, kWhite};
  for (int y = 0; y < MessageBoxDialog::kIconSize; ++y) {
    for (int x = 0; x < MessageBoxDialog::kIconSize; ++x) {
      ASSERT_EQ(at(box.IconX() + x, box.IconY() + y), iconColours[ErrorIconPixel(x, y)])
          << "icon pixel " << x << "," << y;
    }
  }
  int dark = 0;
  for (int y = box.TextY(); y < box.TextY() + th; ++y) {
    for (int x = box.TextX(); x < box.TextX() + tw; ++x) dark += at(x, y).r < 60 ? 1 : 0;
  }
  EXPECT_GT(dark, tw) << "the text is drawn in black";

  const ControlSet::Control& ok = box.Button().Controls().front();
  EXPECT_EQ(at(ok.x, ok.y), kWhite) << "OK is raised";
  EXPECT_EQ(at(ok.x + ok.width - 1, ok.y + ok.height - 1), (Rgb{64, 64, 64}));
  EXPECT_EQ(at(ok.x + 3, ok.y + 3), kBlack) << "OK has the focus";
  EXPECT_NE(at(ok.x + 4, ok.y + 3), kBlack) << "dotted";
  EXPECT_EQ(at(0, 0), kFace);
  EXPECT_EQ(at(pic.width - 1, pic.height - 1), kFace);
}
