// The error message box: what dismisses it, its layout and its icon.
#include "platform/kit/message_box.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

// Feeds hand-made events to a MessageBoxDialog and checks when HandleEvent returns true, which is
// how the box reports that it was answered. Clicks are aimed with the OK control's own position,
// read through the box's ControlSet, so they follow the layout if it moves. Two further tests
// check that layout for several text widths and sample the error icon pixel by pixel.
OsEvent Event(OsEvent::Type type, int key = 0, int x = 0, int y = 0) {
  OsEvent e;
  e.type = type;
  e.key = key;
  e.x = x;
  e.y = y;
  return e;
}

using T = OsEvent::Type;

MessageBoxDialog Box() { return MessageBoxDialog("Failed to Initialize Joystick", 150, 13); }

// Relies on OK being the first control in the set. The result refers into the box, so the box must
// outlive it.
const ControlSet::Control& Ok(const MessageBoxDialog& box) {
  return box.Button().Controls().front();
}

}  // namespace

// Each way of answering the box, as a sequence of events: the last one dismisses it and
// none before it does.
TEST(MessageBox, DismissedByEnterSpaceEscapeClickAndClose) {
  // Used only to find the middle of OK. The loop builds a new box for each case, so that no press
  // is left over from the one before.
  const MessageBoxDialog probe = Box();
  const int okX = Ok(probe).x + Ok(probe).width / 2;
  const int okY = Ok(probe).y + Ok(probe).height / 2;
  const struct {
    const char* name;
    std::vector<OsEvent> events;
  } cases[] = {
      {"Enter", {Event(T::KeyDown, keys::kReturn)}},
      {"keypad Enter", {Event(T::KeyDown, keys::kKeypadEnter)}},
      {"Escape", {Event(T::KeyDown, keys::kEscape)}},
      {"Space, on its release", {Event(T::KeyDown, keys::kSpace), Event(T::KeyUp, keys::kSpace)}},
      {"a click on OK",
       {Event(T::MouseDown, 0, okX, okY), Event(T::MouseMove, 0, okX + 1, okY),
        Event(T::MouseUp, 0, okX + 1, okY)}},
      {"the close box", {Event(T::CloseRequest)}},
  };
  for (const auto& c : cases) {
    MessageBoxDialog box = Box();
    // Stops before the last event, so a list of one skips this loop. The call to back() below
    // needs at least one event in every case.
    for (std::size_t i = 0; i + 1 < c.events.size(); ++i) {
      EXPECT_FALSE(box.HandleEvent(c.events[i])) << c.name << ", event " << i;
    }
    EXPECT_TRUE(box.HandleEvent(c.events.back())) << c.name;
  }
}

TEST(MessageBox, OtherInputLeavesItOpen) {
  MessageBoxDialog box = Box();
  EXPECT_FALSE(box.HandleEvent(Event(T::KeyDown, keys::kS)));
  EXPECT_FALSE(box.HandleEvent(Event(T::KeyUp, keys::kReturn)));
  EXPECT_FALSE(box.HandleEvent(Event(T::KeyDown, keys::kTab)));
  EXPECT_FALSE(box.HandleEvent(Event(T::Exposed)));
  // Pressed on OK, let go beside it: no click.
  const auto& ok = Ok(box);
  EXPECT_FALSE(box.HandleEvent(Event(T::MouseDown, 0, ok.x + 2, ok.y + 2)));
  EXPECT_FALSE(box.HandleEvent(Event(T::MouseUp, 0, 2, 2)));
  // The release beside OK has already ended the press, so this one, though over the button, has
  // nothing to complete.
  EXPECT_FALSE(box.HandleEvent(Event(T::MouseUp, 0, ok.x + 2, ok.y + 2)));
}

TEST(MessageBox, IconTextAndButtonFitTheBox) {
  for (const int textWidth : {0, 150, 600}) {
    const MessageBoxDialog box("x", textWidth, 13);
    const auto& ok = Ok(box);
    EXPECT_EQ(ok.text, "OK");
    EXPECT_EQ(box.Button().FocusedControl(), MessageBoxDialog::kOkButton);
    EXPECT_LE(box.IconX() + MessageBoxDialog::kIconSize, box.TextX());
    EXPECT_LE(box.TextX() + textWidth, box.Width()) << textWidth;
    EXPECT_GE(ok.y, box.IconY() + MessageBoxDialog::kIconSize);
    EXPECT_LE(ok.y + ok.height, box.Height());
    EXPECT_EQ(ok.x, (box.Width() - ok.width) / 2) << "centred";
  }
}

TEST(MessageBox, ErrorIconIsARedDiscWithAWhiteCross) {
  int disc = 0, rim = 0, cross = 0;
  for (int y = 0; y < MessageBoxDialog::kIconSize; ++y) {
    for (int x = 0; x < MessageBoxDialog::kIconSize; ++x) {
      const int p = ErrorIconPixel(x, y);
      // Each comparison adds 1 or 0; transparent pixels, value 0, enter none of the three counts.
      disc += p == 1;
      rim += p == 2;
      cross += p == 3;
    }
  }
  EXPECT_EQ(ErrorIconPixel(0, 0), 0) << "corners are transparent";
  EXPECT_EQ(ErrorIconPixel(16, 16), 3) << "the cross meets in the middle";
  EXPECT_EQ(ErrorIconPixel(16, 3), 1) << "red above the cross";
  EXPECT_EQ(ErrorIconPixel(16, 1), 2) << "the rim at the top";
  EXPECT_GT(disc, 400);
  EXPECT_GT(rim, 40);
  EXPECT_GT(cross, 60);
}
