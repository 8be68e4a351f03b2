// SDL's events turned into the program's own: close requests, window states, keys, the mouse.
#include "platform/sdl/sdl_os_event.h"

#include <gtest/gtest.h>

namespace {

using Type = OsEvent::Type;

// Builds SDL events by hand, without a window or an event queue, and checks what TranslateSdlEvent
// makes of each. The three builders fill in the event type and the fields that matter for window,
// key and button events. SDL_Event is a union, so the type must match the member that is filled.
// The tests then compare the resulting type and, for input, the key code, shift flag or position.
SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode sc, Uint16 mod) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST(SdlOsEvent, CloseRequestsFromTheWindowAndFromTheSystem) {
  // A quit event has its own top-level type, while a window's close arrives as a subtype of
  // SDL_WINDOWEVENT. Both must end up as the same request.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(TranslateSdlEvent(quit).type, Type::CloseRequest);
  EXPECT_EQ(TranslateSdlEvent(Window(SDL_WINDOWEVENT_CLOSE)).type, Type::CloseRequest);
  // Hiding or minimising is not a close.
  EXPECT_EQ(TranslateSdlEvent(Window(SDL_WINDOWEVENT_MINIMIZED)).type, Type::Other);
  EXPECT_EQ(TranslateSdlEvent(Window(SDL_WINDOWEVENT_HIDDEN)).type, Type::Other);
}

TEST(SdlOsEvent, WindowStateChanges) {
  EXPECT_EQ(TranslateSdlEvent(Window(SDL_WINDOWEVENT_EXPOSED)).type, Type::Exposed);
  EXPECT_EQ(TranslateSdlEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED)).type, Type::FocusGained);
  EXPECT_EQ(TranslateSdlEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST)).type, Type::FocusLost);
}

TEST(SdlOsEvent, KeysCarryTheirDirectInputCodeAndShift) {
  struct Case {
    SDL_Event event;
    Type type;
    int key;
    bool shift;
  };
  // Shift is a matter of single bits in the modifier mask. Right Shift with Num Lock is 0x0002 |
  // 0x1000 = 0x1002 and counts, while left Ctrl with Caps Lock is 0x0040 | 0x2000 = 0x2040 and
  // does not. Alt with F4 stays an ordinary key press, not a close request.
  const Case cases[] = {
      {Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, KMOD_NONE), Type::KeyDown, 0x39, false},
      {Key(SDL_KEYUP, SDL_SCANCODE_SPACE, KMOD_NONE), Type::KeyUp, 0x39, false},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_TAB, KMOD_LSHIFT), Type::KeyDown, 0x0F, true},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_TAB, KMOD_RSHIFT | KMOD_NUM), Type::KeyDown, 0x0F, true},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_TAB, KMOD_LCTRL | KMOD_CAPS), Type::KeyDown, 0x0F, false},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT), Type::KeyDown, 0x3E, false},
  };
  for (const Case& c : cases) {
    const OsEvent e = TranslateSdlEvent(c.event);
    EXPECT_EQ(e.type, c.type) << c.key;
    EXPECT_EQ(e.key, c.key);
    EXPECT_EQ(e.shift, c.shift) << c.key;
  }
}

TEST(SdlOsEvent, OnlyTheLeftButtonCountsAndPositionsAreKept) {
  const OsEvent down = TranslateSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 70, 170));
  EXPECT_EQ(down.type, Type::MouseDown);
  EXPECT_EQ(down.x, 70);
  EXPECT_EQ(down.y, 170);
  // A negative x must keep its sign, as a button can be released left of the window after a press
  // inside it.
  const OsEvent up = TranslateSdlEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -3, 200));
  EXPECT_EQ(up.type, Type::MouseUp);
  EXPECT_EQ(up.x, -3);
  EXPECT_EQ(up.y, 200);
  EXPECT_EQ(TranslateSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1)).type,
            Type::Other);
  // Motion events keep their position in the motion member, not in button, so this one is filled
  // directly instead of through the button builder.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 12;
  move.motion.y = 34;
  const OsEvent m = TranslateSdlEvent(move);
  EXPECT_EQ(m.type, Type::MouseMove);
  EXPECT_EQ(m.x, 12);
  EXPECT_EQ(m.y, 34);
}

}  // namespace
