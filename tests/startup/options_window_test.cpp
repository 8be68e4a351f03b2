// The options window: its place, the flags it shows, its keys and clicks, its result.
#include "temp_dir.h"
#include "startup/options_window.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "app/program.h"
#include "platform/controls.h"
#include "platform/headless/headless_devices.h"
#include "platform/text_painter.h"
#include "startup/settings_file.h"

namespace fs = std::filesystem;

namespace {

using namespace keys;  // DirectInput codes of the keys the tests press

// Control numbers as the window assigns them, used both to read check marks and to name the
// focused control. They are not in tab order: Tab goes 5, 2, 4, 7.
constexpr int kAudio = 2;
constexpr int kWindowMode = 4;
constexpr int kKeyboard = 5;
constexpr int kJoystick = 6;
constexpr int kStart = 7;

// Headless devices that keep what the window showed and where it was put.
class WatchedDevices : public HeadlessDevices {
 public:
  int screenWidth = 1024;
  int screenHeight = 768;
  int windowX = 0;
  int windowY = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  std::uint32_t windowStyle = 0;
  std::vector<ControlSet> shown;  // every repaint, in order

  void PrimaryScreenSize(int& width, int& height) override {
    width = screenWidth;
    height = screenHeight;
  }
  // Notes the place, size and style before handing over to the headless version, which still logs
  // the call, can be scripted to fail and supplies the handle.
  WindowHandle CreateAppWindow(int number, int x, int y, int width, int height,
                               std::uint32_t style, const std::string& title) override {
    windowX = x;
    windowY = y;
    windowWidth = width;
    windowHeight = height;
    windowStyle = style;
    return HeadlessDevices::CreateAppWindow(number, x, y, width, height, style, title);
  }
  // Stores a copy at each repaint, so a test can look back at states that the window has since
  // changed.
  void ShowControls(const ControlSet& controls) override { shown.push_back(controls); }

  // Queues a key-down and a key-up with the same shift state. That makes two events, and so two
  // repaints, which the tests that index or count `shown` rely on. Events are queued before the
  // window runs and handled in that order.
  void Press(int key, bool shift = false) {
    OsEvent e;
    e.type = OsEvent::Type::KeyDown;
    e.key = key;
    e.shift = shift;
    QueueOsEvent(e);
    e.type = OsEvent::Type::KeyUp;
    QueueOsEvent(e);
  }
  void Close() { QueueOsEvent(OsEvent{OsEvent::Type::CloseRequest}); }
};

// Takes the flags in the order keys, audio, window mode. The title matters too, since it appears
// in the logged "CreateAppWindow 0 Quendrix".
void Flags(GameState& g, int useKeys, int useAudio, int useWin) {
  g.gameTitle = "Quendrix";
  g.useKeys = useKeys;
  g.useAudio = useAudio;
  g.useWin = useWin;
}

}  // namespace

// The corner is half of what the screen leaves over: (1024 - 192) / 2 = 416 and (768 - 190) / 2 =
// 289.
TEST(OptionsWindow, OpensCentredWithTheFlagsAndFocusOnStartGame) {
  WatchedDevices d;
  d.Close();
  GameState g;
  Flags(g, 0, 1, 0);
  EXPECT_FALSE(RunOptionsWindow(g, d));
  EXPECT_EQ(d.windowX, 416);
  EXPECT_EQ(d.windowY, 289);
  EXPECT_EQ(d.windowWidth, 192);
  EXPECT_EQ(d.windowHeight, 190);
  EXPECT_EQ(d.windowStyle, kWindowCaption | kWindowSystemMenu);
  ASSERT_FALSE(d.shown.empty());
  const ControlSet& first = d.shown.front();
  EXPECT_EQ(first.Window(), g.windowHandle);
  EXPECT_EQ(first.FocusedControl(), kStart);
  EXPECT_EQ(first.IsChecked(kKeyboard), 1);
  EXPECT_EQ(first.IsChecked(kJoystick), 0);
  EXPECT_EQ(first.IsChecked(kAudio), 1);
  EXPECT_EQ(first.IsChecked(kWindowMode), 0);
  std::vector<std::string> texts;
  for (const auto& c : first.Controls()) {
    texts.push_back(c.text);
    // Only Joystick is greyed out; the group box counts as enabled although it never takes the
    // focus.
    EXPECT_EQ(c.enabled, c.number != kJoystick) << c.text;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Game Options", "Keyboard", "Joystick", "Use Audio",
                                             "Window Mode", "Start Game"}));
  // The window is destroyed on a close request as well, not just when the game starts.
  EXPECT_EQ(d.calls, (std::vector<std::string>{"CreateAppWindow 0 Quendrix", "DestroyAppWindow 0"}));
}

// Halving by shifting rounds down, below zero too.
TEST(OptionsWindow, CornerOnSmallScreens) {
  struct Case {
    int width, height, x, y;
  };
  // The 191x189 case tells a shift from a division: 191 - 192 = -1 shifts to -1, where dividing by
  // 2 would give 0. An odd remainder above zero also rounds down, as 193 - 192 = 1 gives 0.
  for (const Case c : {Case{640, 480, 224, 145}, Case{193, 191, 0, 0}, Case{191, 189, -1, -1},
                       Case{100, 50, -46, -70}}) {
    WatchedDevices d;
    d.screenWidth = c.width;
    d.screenHeight = c.height;
    d.Close();
    GameState g;
    Flags(g, 0, 1, 0);
    RunOptionsWindow(g, d);
    EXPECT_EQ(d.windowX, c.x) << c.width;
    EXPECT_EQ(d.windowY, c.y) << c.height;
  }
}

TEST(OptionsWindow, SpaceAtOnceStartsWithTheFlagsAsRead) {
  struct Case {
    int useKeys, useAudio, useWin;
    int keys, audio, win;
  };
  // Any nonzero flag comes back as 1, so 7, -1, 42 returns as 1, 1, 1. A joystick choice survives
  // although its button is disabled, because the result follows the check mark.
  for (const Case c : {Case{0, 1, 0, 0, 1, 0}, Case{1, 0, 1, 1, 0, 1}, Case{7, -1, 42, 1, 1, 1},
                       Case{0, 0, 0, 0, 0, 0}}) {
    WatchedDevices d;
    d.Press(kSpace);
    GameState g;
    Flags(g, c.useKeys, c.useAudio, c.useWin);
    ASSERT_TRUE(RunOptionsWindow(g, d)) << c.useKeys << c.useAudio << c.useWin;
    EXPECT_EQ(g.useKeys, c.keys);
    EXPECT_EQ(g.useAudio, c.audio);
    EXPECT_EQ(g.useWin, c.win);
    EXPECT_EQ(g.done, kDoneOptionsChosen);
    EXPECT_EQ(g.lastEvent, kEventControl);
    EXPECT_EQ(d.calls.back(), "DestroyAppWindow 0");
    // A joystick choice from the file shows checked but greyed out.
    EXPECT_EQ(d.shown.front().IsChecked(kJoystick), c.useKeys != 0 ? 1 : 0);
  }
}

TEST(OptionsWindow, TabOrderSkipsJoystickAndTheFrame) {
  WatchedDevices d;
  for (int i = 0; i < 4; ++i) d.Press(kTab);
  for (int i = 0; i < 4; ++i) d.Press(kTab, true);
  d.Close();
  GameState g;
  Flags(g, 0, 1, 0);
  EXPECT_FALSE(RunOptionsWindow(g, d));
  // One repaint on opening, then one per event: key-downs move the focus.
  std::vector<int> focus;
  // Entry 0 is the opening repaint, odd entries follow key-downs and even ones key-ups. Eight
  // presses and the close give 18 entries, and the bound stops at 15, leaving out the close at 17.
  for (std::size_t i = 1; i + 1 < d.shown.size(); i += 2) focus.push_back(d.shown[i].FocusedControl());
  // Focus starts on Start Game (7), so the first Tab wraps round to Keyboard (5); going backwards,
  // Shift+Tab wraps from 5 to 7.
  EXPECT_EQ(focus, (std::vector<int>{5, 2, 4, 7, 4, 2, 5, 7}));
}

TEST(OptionsWindow, ChangesCountOnlyAtStartGame) {
  WatchedDevices d;
  d.Press(kTab);    // Keyboard
  d.Press(kTab);    // Use Audio
  d.Press(kSpace);  // unchecked
  d.Press(kTab);    // Window Mode
  d.Press(kSpace);  // checked
  d.Press(kTab);    // Start Game
  d.Press(kSpace);
  GameState g;
  Flags(g, 0, 1, 0);
  ASSERT_TRUE(RunOptionsWindow(g, d));
  EXPECT_EQ(g.useKeys, 0);
  EXPECT_EQ(g.useAudio, 0);
  EXPECT_EQ(g.useWin, 1);

  // The same changes, then the window closed: nothing is taken over.
  WatchedDevices closed;
  closed.Press(kTab);
  closed.Press(kTab);
  closed.Press(kSpace);
  closed.Close();
  GameState h;
  Flags(h, 0, 1, 0);
  EXPECT_FALSE(RunOptionsWindow(h, closed));
  // The box was unchecked on screen, but the state keeps its 1 because check marks are copied back
  // only when Start Game is pressed.
  EXPECT_EQ(h.useAudio, 1);
  EXPECT_EQ(h.lastEvent, kEventClose);
}

TEST(OptionsWindow, KeyboardCanReplaceAJoystickChoiceFromTheFile) {
  WatchedDevices d;
  d.Press(kTab);    // Keyboard
  // Choosing by key clears the partner button even when that one is disabled, unlike SetChecked,
  // which touches a single button.
  d.Press(kSpace);  // chosen; the greyed-out Joystick loses its check
  d.Press(kTab);
  d.Press(kTab);
  d.Press(kTab);
  d.Press(kSpace);
  GameState g;
  Flags(g, 1, 1, 0);
  ASSERT_TRUE(RunOptionsWindow(g, d));
  EXPECT_EQ(g.useKeys, 0);
}

TEST(OptionsWindow, EnterEscapeAndArrowsDoNothing) {
  WatchedDevices d;
  for (const int key : {kReturn, kEscape, kLeft, kRight, kUp, kDown}) d.Press(key);
  d.Close();
  GameState g;
  Flags(g, 0, 1, 0);
  EXPECT_FALSE(RunOptionsWindow(g, d));
  // Looks at every repaint rather than the last, so a change that a later key undid would still be
  // caught.
  for (const ControlSet& shown : d.shown) {
    EXPECT_EQ(shown.FocusedControl(), kStart);
    EXPECT_EQ(shown.IsChecked(kKeyboard), 1);
    EXPECT_EQ(shown.IsChecked(kAudio), 1);
    EXPECT_EQ(shown.IsChecked(kWindowMode), 0);
  }
  // One repaint on opening, two for each of the six keys, and one for the close.
  EXPECT_EQ(d.shown.size(), 1u + 12u + 1u);
}

TEST(OptionsWindow, MouseClicksOnOtherControlsDoNotStart) {
  WatchedDevices d;
  // Presses and releases at one point, in the same coordinates as the controls' places: (35, 120)
  // falls inside Window Mode, which starts at (30, 115).
  auto click = [&](int x, int y) {
    OsEvent e;
    e.x = x;
    e.y = y;
    e.type = OsEvent::Type::MouseDown;
    d.QueueOsEvent(e);
    e.type = OsEvent::Type::MouseUp;
    d.QueueOsEvent(e);
  };
  click(35, 120);  // Window Mode
  // Has no effect, so useKeys is still 0 at the end.
  click(110, 50);  // the greyed-out Joystick
  click(70, 170);  // Start Game
  GameState g;
  Flags(g, 0, 1, 0);
  ASSERT_TRUE(RunOptionsWindow(g, d));
  EXPECT_EQ(g.useWin, 1);
  EXPECT_EQ(g.useKeys, 0);
}

TEST(OptionsWindow, WindowThatCannotBeMadeEndsSilently) {
  WatchedDevices d;
  // Entries in `failing` are matched against the logged call text, so the title has to agree with
  // the one Flags sets.
  d.failing.push_back("CreateAppWindow 0 Quendrix");
  // This Space would start the game if the window's loop ran; the false result shows that it is
  // never acted on.
  d.Press(kSpace);
  GameState g;
  Flags(g, 0, 1, 0);
  EXPECT_FALSE(RunOptionsWindow(g, d));
  EXPECT_TRUE(d.shown.empty());
  EXPECT_TRUE(d.messages.empty());
}

namespace {



}  // namespace

// The whole program on headless devices: closing the options window leaves the file
// byte for byte; Start Game in window mode and a close of the game window rewrite it.
TEST(OptionsWindowInProgram, CloseLeavesTheFileAndStartRewritesIt) {
  TempDir s("qx-options");
  const std::string old = "[settings]\nuseAudio=0\nhiScore = 250 ; mine\n";
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // program reads them. Binary mode keeps the bare \n endings for the exact comparison.
  std::ofstream(s.file(), std::ios::binary) << old;
  NullTextPainter text;
  {
    WatchedDevices closing;
    closing.Close();
    EXPECT_EQ(RunProgram(closing, text, s.dir()), 0);
    EXPECT_EQ(ReadBytes(s.file()), old);
    EXPECT_EQ(closing.framesPresented, 0);
  }
  {
    // Starts from the file the first run left alone. It has no useWin line, and a single Space
    // ends in useWin = 1, so the box opens unchecked when the setting is absent.
    WatchedDevices d;
    d.Press(kTab);
    d.Press(kTab);
    d.Press(kTab);    // Window Mode
    d.Press(kSpace);  // checked
    d.Press(kTab);
    d.Press(kSpace);  // Start Game
    d.QueueWindowEvent(kEventClose);  // the game window's close box in the first frame
    EXPECT_EQ(RunProgram(d, text, s.dir()), 0);
    EXPECT_EQ(d.framesPresented, 1);
    // The lower-case section was read, since 0 and 250 carry over. The rewrite normalises the
    // header, spacing and line endings, adds the absent settings and drops the "; mine" remark.
    EXPECT_EQ(ReadBytes(s.file()),
              "[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 250\r\n");
  }
}
