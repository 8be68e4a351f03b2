// The options window's controls as made, and the options as they travel from the file
// through the window and start-up back into the file.
#include "temp_dir.h"
#include "startup/options_window.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

#include <string>
#include <vector>

#include "game/game_state.h"
#include "app/program.h"
#include "platform/back_buffer.h"
#include "platform/controls.h"
#include "platform/headless/headless_devices.h"
#include "platform/text_painter.h"

namespace {

using namespace keys;  // DirectInput codes of the keys the tests press

class ShownDevices : public HeadlessDevices {
 public:
  std::vector<ControlSet> shown;
  void ShowControls(const ControlSet& controls) override { shown.push_back(controls); }
  void Press(int key) {
    OsEvent e;
    e.type = OsEvent::Type::KeyDown;
    e.key = key;
    QueueOsEvent(e);
    e.type = OsEvent::Type::KeyUp;
    QueueOsEvent(e);
  }
};

using K = ControlSet::Kind;

}  // namespace

TEST(OptionsRoundTrip, ControlsInCreationOrderWithTheirPlacesAndGroups) {
  ShownDevices d;
  d.QueueOsEvent(OsEvent{OsEvent::Type::CloseRequest});
  GameState g;
  g.gameTitle = "Quendrix";
  RunOptionsWindow(g, d);
  ASSERT_FALSE(d.shown.empty());
  struct Expected {
    int number;
    K kind;
    int x, y, width, height;
    const char* text;
    bool tabStop;
    bool groupStart;
  };
  const Expected expected[] = {
      {1, K::GroupBox, 8, 8, 173, 142, "Game Options", false, true},
      {5, K::RadioButton, 22, 44, 69, 17, "Keyboard", true, true},
      {6, K::RadioButton, 106, 44, 61, 17, "Joystick", true, false},
      {2, K::CheckBox, 30, 75, 149, 17, "Use Audio", true, true},
      {4, K::CheckBox, 30, 115, 149, 17, "Window Mode", true, true},
      {7, K::PushButton, 66, 162, 65, 21, "Start Game", true, true},
  };
  const auto& made = d.shown.front().Controls();
  ASSERT_EQ(made.size(), std::size(expected));
  for (std::size_t i = 0; i < made.size(); ++i) {
    const auto& c = made[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.text);
    EXPECT_EQ(c.number, e.number);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.x, e.x);
    EXPECT_EQ(c.y, e.y);
    EXPECT_EQ(c.width, e.width);
    EXPECT_EQ(c.height, e.height);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.tabStop, e.tabStop);
    EXPECT_EQ(c.groupStart, e.groupStart);
  }
}

// Setting one radio button from the file leaves its partner as it was: exactly one shows
// checked only because the window sets just one of them.
TEST(OptionsRoundTrip, SetCheckedTouchesOneRadioButtonOnly) {
  ControlSet c;
  c.BeginControls(1);
  c.AddRadioButton(5, 0, 0, 10, 10, "Keyboard");
  c.AddRadioButton(6, 20, 0, 10, 10, "Joystick");
  c.SetChecked(5, 1);
  c.SetChecked(6, 1);
  EXPECT_EQ(c.IsChecked(5), 1);
  EXPECT_EQ(c.IsChecked(6), 1);
  c.SetChecked(5, 0);
  EXPECT_EQ(c.IsChecked(5), 0);
  EXPECT_EQ(c.IsChecked(6), 1);
  c.SetChecked(6, 7);  // any nonzero state checks
  EXPECT_EQ(c.IsChecked(6), 1);
}

// Odd values in the file show as checked boxes, the window hands back 0 or 1, start-up
// follows the choice (joystick, no sound, a window), and Escape writes the 0/1 back.
TEST(OptionsRoundTrip, FileThroughWindowAndStartUpBackToFile) {
  TempDir t("qx-review");
  WriteBytes(t.file(), "[Settings]\nuseKeys = 3\nuseAudio = 0\nuseWin = -9\nhiScore = 12\n");
  NullTextPainter text;
  // Escape is held in the first frame and let go once it has been presented.
  class Releasing : public ShownDevices {
   public:
    void PresentFrame(BackBuffer& screen) override {
      ShownDevices::PresentFrame(screen);
      SetKey(kEscape, false);
    }
  } r;
  r.Press(kSpace);  // Start Game has the focus
  r.SetKey(kEscape, true);
  EXPECT_EQ(RunProgram(r, text, t.dir()), 0);
  ASSERT_FALSE(r.shown.empty());
  EXPECT_EQ(r.shown.front().IsChecked(6), 1);
  EXPECT_EQ(r.shown.front().IsChecked(5), 0);
  EXPECT_EQ(r.shown.front().IsChecked(2), 0);
  EXPECT_EQ(r.shown.front().IsChecked(4), 1);
  const std::vector<std::string> startUp(r.calls.begin() + 2, r.calls.begin() + 7);
  EXPECT_EQ(startUp, (std::vector<std::string>{"StartDisplay", "StartKeyboardInput",
                                               "StartJoystickInput", "CreateAppWindow 0 Quendrix",
                                               "OpenDisplayInWindow"}));
  EXPECT_EQ(r.framesPresented, 2);
  EXPECT_EQ(ReadBytes(t.file()),
            "[Settings]\r\nuseKeys = 1\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 12\r\n");
}
