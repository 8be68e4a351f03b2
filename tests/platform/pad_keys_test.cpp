// A controller read as keys: which control holds which key, the stick's dead zone, several
// pads at once, and the options window answered by the pad alone.
#include "platform/pad_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/headless/headless_devices.h"
#include "platform/keyboard.h"
#include "startup/options_window.h"

namespace {

using namespace keys;  // DirectInput codes of the keys a pad holds
using pad::PadState;

std::vector<int> HeldKeys(const PadState& p) {
  Keyboard::State state{};
  pad::HoldPlayKeys(p, state);
  std::vector<int> held;
  for (int code = 0; code < 256; ++code)
    if (state[static_cast<std::size_t>(code)] != 0) held.push_back(code);
  return held;
}

PadState Buttons(unsigned bits) { return PadState{bits, 0, 0, 0}; }
PadState Stick(int x, int y) { return PadState{0, x, y, 0}; }

struct PlayCase {
  const char* what;
  PadState pad;
  std::vector<int> keys;  // ascending codes
};

TEST(PadPlayKeys, EachControlHoldsItsKey) {
  const PlayCase cases[] = {
      {"nothing", PadState{}, {}},
      {"d-pad left", Buttons(pad::kDpadLeft), {kLeft}},
      {"d-pad right", Buttons(pad::kDpadRight), {kRight}},
      {"A", Buttons(pad::kSouth), {kSpace}},
      {"Start", Buttons(pad::kStart), {kS}},
      {"Back", Buttons(pad::kBack), {kEscape}},
      {"d-pad up and down mean nothing in play", Buttons(pad::kDpadUp | pad::kDpadDown), {}},
      {"left and A at once", Buttons(pad::kDpadLeft | pad::kSouth), {kSpace, kLeft}},
      {"both sides, as both arrows", Buttons(pad::kDpadLeft | pad::kDpadRight), {kLeft, kRight}},
      {"stick at the dead zone's edge", Stick(-pad::kStickDeadZone, pad::kStickDeadZone), {}},
      {"stick just past it to the left", Stick(-pad::kStickDeadZone - 1, 0), {kLeft}},
      {"stick just past it to the right", Stick(pad::kStickDeadZone + 1, 0), {kRight}},
      {"stick fully left", Stick(-pad::kAxisMax - 1, 0), {kLeft}},
      {"stick up or down is not a side", Stick(0, -pad::kAxisMax - 1), {}},
      {"stick left with d-pad right", PadState{pad::kDpadRight, -pad::kAxisMax, 0, 0},
       {kLeft, kRight}},
      {"trigger at its threshold", PadState{0, 0, 0, pad::kTriggerThreshold}, {}},
      {"trigger pulled past it", PadState{0, 0, 0, pad::kTriggerThreshold + 1}, {kSpace}},
  };
  for (const PlayCase& c : cases) EXPECT_EQ(HeldKeys(c.pad), c.keys) << c.what;
}

TEST(PadPlayKeys, PadsAndKeyboardMakeOneSnapshot) {
  // The keyboard holds Right; one pad holds Left, another fires: all three are down, and
  // what a pad leaves alone stays as the keyboard had it.
  Keyboard::State state{};
  state[kRight] = 0x80;
  EXPECT_FALSE(pad::HoldPlayKeys({PadState{}, Stick(pad::kStickDeadZone, 0)}, state))
      << "pads at rest hold nothing";
  EXPECT_TRUE(state[kRight] != 0) << "and leave the keyboard's keys alone";
  EXPECT_TRUE(pad::HoldPlayKeys({Buttons(pad::kDpadLeft), PadState{0, 0, 0, pad::kAxisMax}},
                                state));
  EXPECT_EQ(pad::DialogKeys({Buttons(pad::kDpadUp), Buttons(pad::kSouth)}),
            pad::kDialogPrevious | pad::kDialogChoose);
  Keyboard k;
  k.Sample(&state);
  EXPECT_TRUE(k.KeyHeld(kRight));
  EXPECT_TRUE(k.KeyHeld(kLeft));
  EXPECT_TRUE(k.KeyHeld(kSpace));
  EXPECT_FALSE(k.KeyHeld(kS));
}

TEST(PadPlayKeys, LettingGoOfStartIsTheReleaseOfS) {
  Keyboard k;
  Keyboard::State state{};
  pad::HoldPlayKeys(Buttons(pad::kStart), state);
  k.Sample(&state);
  EXPECT_FALSE(k.KeyJustReleased(kS)) << "held, not released";
  state.fill(0);
  pad::HoldPlayKeys(PadState{}, state);
  k.Sample(&state);
  EXPECT_TRUE(k.KeyJustReleased(kS));
  EXPECT_FALSE(k.KeyJustReleased(kS)) << "a release counts once";
}

TEST(PadDialogKeys, UpDownAndAAreShiftTabTabAndSpace) {
  EXPECT_EQ(pad::DialogKeys(Buttons(pad::kDpadUp)), pad::kDialogPrevious);
  EXPECT_EQ(pad::DialogKeys(Buttons(pad::kDpadDown)), pad::kDialogNext);
  EXPECT_EQ(pad::DialogKeys(Buttons(pad::kSouth)), pad::kDialogChoose);
  EXPECT_EQ(pad::DialogKeys(Stick(0, -pad::kStickDeadZone - 1)), pad::kDialogPrevious);
  EXPECT_EQ(pad::DialogKeys(Stick(0, pad::kStickDeadZone + 1)), pad::kDialogNext);
  EXPECT_EQ(pad::DialogKeys(Stick(pad::kAxisMax, pad::kStickDeadZone)), 0u)
      << "sideways and within the dead zone";
  EXPECT_EQ(pad::DialogKeys(Buttons(pad::kStart | pad::kBack | pad::kDpadLeft)), 0u);

  pad::DialogKeyEvents events;
  std::vector<OsEvent> out;
  events.Update(pad::kDialogPrevious, out);
  events.Update(pad::kDialogPrevious, out);  // held: no repeat
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, OsEvent::Type::KeyDown);
  EXPECT_EQ(out[0].key, kTab);
  EXPECT_TRUE(out[0].shift);
  // Swung from up to down between two readings: Shift+Tab lets go before Tab goes down.
  out.clear();
  events.Update(pad::kDialogNext, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, OsEvent::Type::KeyUp);
  EXPECT_TRUE(out[0].shift);
  EXPECT_EQ(out[1].type, OsEvent::Type::KeyDown);
  EXPECT_EQ(out[1].key, kTab);
  EXPECT_FALSE(out[1].shift);
  out.clear();
  events.Update(pad::kDialogChoose, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].type, OsEvent::Type::KeyDown);
  EXPECT_EQ(out[1].key, kSpace);
}

// The real options window on scripted devices whose only input is a pad's readings.
TEST(PadDialogKeys, APadAloneAnswersTheOptionsWindow) {
  HeadlessDevices devices;
  pad::DialogKeyEvents events;
  std::vector<OsEvent> out;
  // The focus starts on Start Game: up reaches Window Mode, A ticks it, down goes back to
  // Start Game and A starts.
  for (unsigned held : {unsigned{pad::kDialogPrevious}, 0u, unsigned{pad::kDialogChoose}, 0u,
                        unsigned{pad::kDialogNext}, 0u, unsigned{pad::kDialogChoose}, 0u})
    events.Update(held, out);
  for (const OsEvent& e : out) devices.QueueOsEvent(e);
  GameState g;
  g.useWin = 0;
  g.useAudio = 1;
  ASSERT_TRUE(RunOptionsWindow(g, devices));
  EXPECT_EQ(g.useWin, 1);
  EXPECT_EQ(g.useAudio, 1);
  EXPECT_EQ(g.useKeys, 0);
}

}  // namespace
