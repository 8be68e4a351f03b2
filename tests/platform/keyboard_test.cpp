// The keyboard snapshot over frames: held keys, releases seen once, lost frames.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_devices.h"
#include "platform/services.h"
#include "platform/text_painter.h"

namespace {

// The game's own path to the keyboard: scripted keys on the headless devices, sampled
// once a frame through the services.
class KeyboardFrames : public ::testing::Test {
 protected:
  HeadlessDevices devices;
  NullTextPainter text;
  Services s{devices, text};

  // One frame's sample with `code` down or up; returns that frame's release test.
  bool Frame(int code, bool down) {
    devices.SetKey(code, down);
    SampleKeys(s);
    return KeyJustReleased(s, code);
  }
};

TEST_F(KeyboardFrames, ReleaseCountsOnceAfterTheKeyWasSeenDown) {
  EXPECT_FALSE(Frame(keys::kEscape, false));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Frame(keys::kEscape, true)) << "held frame " << i;
  EXPECT_TRUE(Frame(keys::kEscape, false));
  EXPECT_FALSE(Frame(keys::kEscape, false));
  // A second press is a second release.
  EXPECT_FALSE(Frame(keys::kEscape, true));
  EXPECT_TRUE(Frame(keys::kEscape, false));
}

TEST_F(KeyboardFrames, OnlyTheReleaseTestSetsMarks) {
  // S held during play, where nobody asks about it, then asked only after it is up.
  devices.SetKey(keys::kS, true);
  SampleKeys(s);
  EXPECT_TRUE(KeyHeld(s, keys::kS));
  devices.SetKey(keys::kS, false);
  SampleKeys(s);
  EXPECT_FALSE(KeyJustReleased(s, keys::kS));
  // Marks are per key: Escape's mark says nothing about Space.
  EXPECT_FALSE(Frame(keys::kEscape, true));
  devices.SetKey(keys::kEscape, false);
  SampleKeys(s);
  EXPECT_FALSE(KeyJustReleased(s, keys::kSpace));
  EXPECT_TRUE(KeyJustReleased(s, keys::kEscape));
}

TEST_F(KeyboardFrames, AnUnreadableFrameDropsMarksSoSwitchingAwayDoesNotQuit) {
  // Escape held, then the window loses the foreground: while unreadable nothing is held.
  EXPECT_FALSE(Frame(keys::kEscape, true));
  EXPECT_FALSE(Frame(keys::kLeft, true));
  devices.SetKeyboardReadable(false);
  SampleKeys(s);
  EXPECT_FALSE(KeyHeld(s, keys::kLeft));
  EXPECT_FALSE(KeyJustReleased(s, keys::kEscape));
  // Back in the foreground with Escape let go meanwhile: not a release.
  devices.SetKeyboardReadable(true);
  EXPECT_FALSE(Frame(keys::kEscape, false));
  // Still held on return: its release after that counts as usual.
  EXPECT_FALSE(Frame(keys::kEscape, true));
  devices.SetKeyboardReadable(false);
  SampleKeys(s);
  devices.SetKeyboardReadable(true);
  EXPECT_FALSE(Frame(keys::kEscape, true));
  EXPECT_TRUE(Frame(keys::kEscape, false));
}

TEST(Keyboard, CodesOutsideTheTableAreNeverHeldOrReleased) {
  Keyboard k;
  Keyboard::State all;
  all.fill(0x80);
  k.Sample(&all);
  for (int code : {-1, 256, 1000}) {
    EXPECT_FALSE(k.KeyHeld(code)) << code;
    EXPECT_FALSE(k.KeyJustReleased(code)) << code;
  }
  EXPECT_TRUE(k.KeyHeld(0xFF));
  EXPECT_TRUE(k.KeyHeld(0));
}

}  // namespace
