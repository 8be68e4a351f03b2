// The options window's controls: keys, clicks, focus and the groups of radio buttons.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

#include <string>
#include <vector>

namespace {

using namespace keys;  // DirectInput codes of the keys the tests press

// Drives a ControlSet with hand-made key and mouse events and checks what HandleEvent returns,
// then the focus, the pressed control and the check marks. The fixture builds the same six
// controls for each test, which are addressed by number, or by position in creation order when
// read through Controls(). A click takes two events: a press that marks a control and a release
// that completes it, and only the release returns kEventControl. Several tests break that pair in
// the middle and expect no click.
OsEvent Key(OsEvent::Type type, int key, bool shift = false) {
  OsEvent e;
  e.type = type;
  e.key = key;
  e.shift = shift;
  return e;
}

OsEvent Mouse(OsEvent::Type type, int x, int y) {
  OsEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  return e;
}

// A frame, a radio pair, two check boxes, a second radio group and a push button; the
// second radio group shows where a group ends.
class ControlsTest : public ::testing::Test {
 protected:
  // The order of these calls matters: it sets the Tab order, where radio groups end and the
  // indexes used on Controls(). The numbers after the control number are x, y, width and height,
  // and the mouse tests depend on them: the point (40, 80) hits control 2, which starts at (30,
  // 75) and is 149 by 17.
  void SetUp() override {
    c.BeginControls(100);
    c.AddGroupBox(1, 8, 8, 173, 142, "Game Options", 0);
    c.AddRadioButton(5, 22, 44, 69, 17, "Keyboard");
    c.AddRadioButton(6, 106, 44, 61, 17, "Joystick");
    c.AddCheckBox(2, 30, 75, 149, 17, "Use Audio");
    c.AddCheckBox(4, 30, 115, 149, 17, "Window Mode");
    c.AddPushButton(7, 66, 162, 65, 21, "Start Game");
  }

  // Returns the result of the key-up, because Space reports its click there. Tab moves the focus
  // already on the key-down, so callers read the new focus afterwards and get kEventOther from
  // both halves.
  int Press(int key, bool shift = false) {
    const int down = c.HandleEvent(Key(OsEvent::Type::KeyDown, key, shift));
    const int up = c.HandleEvent(Key(OsEvent::Type::KeyUp, key, shift));
    EXPECT_EQ(down, kEventOther) << "a key-down never clicks";
    return up;
  }

  int ClickAt(int x, int y) {
    EXPECT_EQ(c.HandleEvent(Mouse(OsEvent::Type::MouseDown, x, y)), kEventOther);
    return c.HandleEvent(Mouse(OsEvent::Type::MouseUp, x, y));
  }

  // One entry per control in creation order, the frame and push button included, so comparing two
  // results covers the whole set.
  std::vector<bool> Checks() const {
    std::vector<bool> out;
    for (const auto& ctl : c.Controls()) out.push_back(ctl.checked);
    return out;
  }

  ControlSet c;
};

TEST_F(ControlsTest, TabCyclesEnabledTabStopsInCreationOrder) {
  c.SetControlEnabled(6, false);
  // Starting on the last tab stop makes the first Tab wrap round to 5; the frame and the disabled
  // 6 are passed over.
  c.FocusControl(7);
  std::vector<int> forward;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Press(kTab), kEventOther);
    forward.push_back(c.FocusedControl());
  }
  EXPECT_EQ(forward, (std::vector<int>{5, 2, 4, 7}));

  // Continues from 7, where the forward lap ended, so Shift+Tab visits the same stops in reverse
  // and wraps from 5 back to 7.
  std::vector<int> backward;
  for (int i = 0; i < 4; ++i) {
    Press(kTab, true);
    backward.push_back(c.FocusedControl());
  }
  EXPECT_EQ(backward, (std::vector<int>{4, 2, 5, 7}));

  c.SetControlEnabled(6, true);
  c.FocusControl(5);
  Press(kTab);
  EXPECT_EQ(c.FocusedControl(), 6) << "an enabled radio button is a tab stop";
}

TEST_F(ControlsTest, TabWithNothingFocusedStartsAtAnEnd) {
  Press(kTab);
  EXPECT_EQ(c.FocusedControl(), 5) << "the group box takes no focus";
  // A second set is needed because the Tab above has already given c a focus. Going backwards with
  // none starts at the last control.
  ControlSet other;
  other.AddCheckBox(2, 0, 0, 10, 10, "a");
  other.AddPushButton(7, 0, 20, 10, 10, "b");
  other.HandleEvent(Key(OsEvent::Type::KeyDown, kTab, true));
  EXPECT_EQ(other.FocusedControl(), 7);
}

TEST_F(ControlsTest, SpaceClicksTheFocusedControlOnRelease) {
  c.FocusControl(2);
  EXPECT_EQ(c.HandleEvent(Key(OsEvent::Type::KeyDown, kSpace)), kEventOther);
  // A held key sends further key-downs with no key-up between them. They must neither click nor
  // drop the pending press.
  EXPECT_EQ(c.HandleEvent(Key(OsEvent::Type::KeyDown, kSpace)), kEventOther) << "key repeat";
  EXPECT_EQ(c.PressedControl(), 2);
  EXPECT_EQ(c.IsChecked(2), 0) << "nothing happens before the release";
  EXPECT_EQ(c.HandleEvent(Key(OsEvent::Type::KeyUp, kSpace)), kEventControl);
  EXPECT_EQ(c.EventControl(), 2);
  EXPECT_EQ(c.IsChecked(2), 1);
  EXPECT_EQ(c.PressedControl(), 0);
  EXPECT_EQ(Press(kSpace), kEventControl);
  EXPECT_EQ(c.IsChecked(2), 0) << "a check box toggles";

  c.FocusControl(7);
  EXPECT_EQ(Press(kSpace), kEventControl);
  EXPECT_EQ(c.EventControl(), 7);
  EXPECT_EQ(c.IsChecked(7), 0) << "a push button only reports";

  // Tab while Space is held lets go of the control: the release clicks nothing.
  c.HandleEvent(Key(OsEvent::Type::KeyDown, kSpace));
  Press(kTab);
  EXPECT_EQ(c.HandleEvent(Key(OsEvent::Type::KeyUp, kSpace)), kEventOther);
  // Still 7 from the click before: an event that clicks nothing leaves the last reported control
  // in place.
  EXPECT_EQ(c.EventControl(), 7);
}

TEST_F(ControlsTest, AutomaticRadioButtonsKeepOneCheckedInTheirGroup) {
  c.AddRadioButton(8, 0, 200, 50, 17, "Other group");  // after the push button: a new group
  c.SetChecked(8, 1);
  // Checks both members of one group, a state that clicks alone would not produce, so that the
  // click on 6 below has something to clear.
  c.SetChecked(5, 1);
  c.SetChecked(6, 1);
  EXPECT_EQ(c.IsChecked(5), 1) << "SetChecked touches no other control";

  c.FocusControl(6);
  EXPECT_EQ(Press(kSpace), kEventControl);
  EXPECT_EQ(c.IsChecked(5), 0);
  EXPECT_EQ(c.IsChecked(6), 1);
  EXPECT_EQ(c.IsChecked(8), 1) << "another group is left alone";
  EXPECT_EQ(Press(kSpace), kEventControl) << "clicking a checked radio button still reports";
  EXPECT_EQ(c.IsChecked(6), 1);

  // A disabled member that came checked is unchecked when another is chosen.
  c.SetControlEnabled(6, false);
  c.FocusControl(5);
  EXPECT_EQ(Press(kSpace), kEventControl);
  EXPECT_EQ(c.IsChecked(5), 1);
  EXPECT_EQ(c.IsChecked(6), 0);
}

TEST_F(ControlsTest, OtherKeysDoNothing) {
  c.SetChecked(5, 1);
  c.FocusControl(2);
  // Taken with 5 checked, so a key that cleared or moved a check mark would show up as well as one
  // that set it.
  const std::vector<bool> before = Checks();
  for (const int key : {kReturn, kKeypadEnter, kEscape, kLeft, kRight, kUp, kDown}) {
    EXPECT_EQ(Press(key), kEventOther) << key;
    EXPECT_EQ(c.FocusedControl(), 2) << key;
    EXPECT_EQ(Checks(), before) << key;
  }
  EXPECT_EQ(c.EventControl(), 0);
}

TEST_F(ControlsTest, MousePressAndReleaseOnOneControlClicksIt) {
  c.FocusControl(7);
  EXPECT_EQ(c.HandleEvent(Mouse(OsEvent::Type::MouseDown, 40, 80)), kEventOther);
  EXPECT_EQ(c.FocusedControl(), 2) << "a press focuses the control";
  EXPECT_EQ(c.PressedControl(), 2);
  // Moving off only hides the press; the control is still remembered, so coming back to it and
  // releasing there clicks.
  c.HandleEvent(Mouse(OsEvent::Type::MouseMove, 5, 5));
  EXPECT_EQ(c.PressedControl(), 0) << "shown released while the pointer is off it";
  c.HandleEvent(Mouse(OsEvent::Type::MouseMove, 41, 81));
  EXPECT_EQ(c.HandleEvent(Mouse(OsEvent::Type::MouseUp, 41, 81)), kEventControl);
  EXPECT_EQ(c.IsChecked(2), 1);

  // Released over another control, or outside: no click.
  c.HandleEvent(Mouse(OsEvent::Type::MouseDown, 40, 80));
  // The point (40, 120) lies in control 4, while the press belongs to 2, so neither of them
  // toggles.
  EXPECT_EQ(c.HandleEvent(Mouse(OsEvent::Type::MouseUp, 40, 120)), kEventOther);
  EXPECT_EQ(c.IsChecked(2), 1);
  EXPECT_EQ(c.IsChecked(4), 0);

  // A release with no press before it clicks nothing either.
  EXPECT_EQ(c.HandleEvent(Mouse(OsEvent::Type::MouseUp, 40, 120)), kEventOther);

  EXPECT_EQ(ClickAt(70, 170), kEventControl);
  EXPECT_EQ(c.EventControl(), 7);
}

TEST_F(ControlsTest, DisabledControlsAndTheFrameIgnoreTheMouse) {
  c.SetControlEnabled(6, false);
  c.SetChecked(5, 1);
  c.FocusControl(7);
  // The point (110, 50) lies in control 6, which starts at (106, 44). Had the click counted, 6
  // would be checked and 5 cleared.
  EXPECT_EQ(ClickAt(110, 50), kEventOther);
  EXPECT_EQ(c.IsChecked(6), 0);
  EXPECT_EQ(c.IsChecked(5), 1);
  EXPECT_EQ(c.FocusedControl(), 7) << "a disabled control takes no focus";

  EXPECT_EQ(ClickAt(12, 12), kEventOther) << "on the frame";
  // Falls in the gap between the check boxes: control 2 ends at y 92 and control 4 begins at 115.
  EXPECT_EQ(ClickAt(150, 100), kEventOther) << "inside the frame, on no control";
  EXPECT_EQ(c.FocusedControl(), 7);

  // Disabled while the mouse held it: the release clicks nothing.
  c.SetControlEnabled(6, true);
  c.HandleEvent(Mouse(OsEvent::Type::MouseDown, 110, 50));
  c.SetControlEnabled(6, false);
  EXPECT_EQ(c.HandleEvent(Mouse(OsEvent::Type::MouseUp, 110, 50)), kEventOther);
  EXPECT_EQ(c.IsChecked(6), 0);
}

TEST_F(ControlsTest, CloseRequestAndOtherEvents) {
  EXPECT_EQ(c.HandleEvent(OsEvent{OsEvent::Type::CloseRequest}), kEventClose);
  for (const auto t : {OsEvent::Type::None, OsEvent::Type::Exposed, OsEvent::Type::FocusGained,
                       OsEvent::Type::Other}) {
    EXPECT_EQ(c.HandleEvent(OsEvent{t}), kEventOther);
  }
  // Losing the focus lets go of a held button.
  c.FocusControl(7);
  c.HandleEvent(Key(OsEvent::Type::KeyDown, kSpace));
  // The key-up may go to another window once the focus is lost, so the hold has to end here;
  // otherwise a later release of Space would click the button.
  c.HandleEvent(OsEvent{OsEvent::Type::FocusLost});
  EXPECT_EQ(c.HandleEvent(Key(OsEvent::Type::KeyUp, kSpace)), kEventOther);
}

TEST_F(ControlsTest, StateForPainting) {
  EXPECT_EQ(c.Window(), 100);
  ASSERT_EQ(c.Controls().size(), 6u);
  const auto& frame = c.Controls()[0];
  EXPECT_EQ(frame.kind, ControlSet::Kind::GroupBox);
  EXPECT_FALSE(frame.tabStop);
  const auto& joystick = c.Controls()[2];
  EXPECT_EQ(joystick.number, 6);
  EXPECT_FALSE(joystick.groupStart) << "follows a radio button";
  EXPECT_TRUE(c.Controls()[1].groupStart);
  // A check box after a radio button starts a group too, which is what closes the group of 5 and
  // 6.
  EXPECT_TRUE(c.Controls()[3].groupStart);
  // An unknown number reads as unchecked, so 0 does not prove that the control exists.
  EXPECT_EQ(c.IsChecked(99), 0) << "never created";
  c.SetChecked(7, 1);
  EXPECT_EQ(c.IsChecked(7), 0) << "a push button holds no check";
}

}  // namespace
