// SDL's keys mapped to their DirectInput codes, and the key state built from them.
#include "platform/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Checks a mapping from SDL scancodes to DirectInput codes in which 0 means no code. Each row of
// the table pairs a scancode with the code expected for it, and its name labels a failure. One
// test walks the table and then tries values outside the scancode range, and another looks for
// clashes among letters and digits. The last one builds a whole key state from an SDL state array.
struct Key {
  SDL_Scancode scancode;
  int code;
  const char* name;
};

const Key kKeys[] = {
    // The five keys the game reads.
    {SDL_SCANCODE_ESCAPE, keys::kEscape, "Escape"},
    {SDL_SCANCODE_LEFT, keys::kLeft, "Left"},
    {SDL_SCANCODE_RIGHT, keys::kRight, "Right"},
    {SDL_SCANCODE_SPACE, keys::kSpace, "Space"},
    {SDL_SCANCODE_S, keys::kS, "S"},
    // Extended keys and their plain twins, which must not be confused.
    {SDL_SCANCODE_UP, 0xC8, "Up"},
    {SDL_SCANCODE_DOWN, 0xD0, "Down"},
    {SDL_SCANCODE_KP_8, 0x48, "keypad 8"},
    {SDL_SCANCODE_RETURN, 0x1C, "Return"},
    {SDL_SCANCODE_KP_ENTER, 0x9C, "keypad Enter"},
    {SDL_SCANCODE_LCTRL, 0x1D, "left Ctrl"},
    {SDL_SCANCODE_RCTRL, 0x9D, "right Ctrl"},
    {SDL_SCANCODE_LALT, 0x38, "left Alt"},
    {SDL_SCANCODE_RALT, 0xB8, "right Alt"},
    {SDL_SCANCODE_SLASH, 0x35, "slash"},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5, "keypad slash"},
    {SDL_SCANCODE_INSERT, 0xD2, "Insert"},
    {SDL_SCANCODE_DELETE, 0xD3, "Delete"},
    {SDL_SCANCODE_HOME, 0xC7, "Home"},
    {SDL_SCANCODE_END, 0xCF, "End"},
    {SDL_SCANCODE_PAGEUP, 0xC9, "Page Up"},
    {SDL_SCANCODE_PAGEDOWN, 0xD1, "Page Down"},
    {SDL_SCANCODE_LGUI, 0xDB, "left Windows"},
    {SDL_SCANCODE_F1, 0x3B, "F1"},
    {SDL_SCANCODE_F12, 0x58, "F12"},
};

TEST(SdlKeymap, MapsPcKeysToTheirDirectInputCodes) {
  for (const Key& k : kKeys) EXPECT_EQ(DirectInputCode(k.scancode), k.code) << k.name;
  EXPECT_EQ(DirectInputCode(SDL_SCANCODE_UNKNOWN), 0);
  // SDL_NUM_SCANCODES is one past the last valid scancode and -3 lies below the first, so both
  // must give 0 rather than index a table out of bounds.
  EXPECT_EQ(DirectInputCode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
  EXPECT_EQ(DirectInputCode(static_cast<SDL_Scancode>(-3)), 0);
}

TEST(SdlKeymap, EveryLetterAndDigitHasItsOwnCode) {
  // Maps each code already met to its scancode, so two keys sharing a code fail at the second one.
  std::map<int, int> seen;
  // SDL numbers A to Z as 4 to 29 and the digits 1 to 9, then 0, as 30 to 39, so this one range
  // covers all 36 keys.
  for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_0; ++sc) {
    const int code = DirectInputCode(static_cast<SDL_Scancode>(sc));
    EXPECT_NE(code, 0) << "scancode " << sc;
    EXPECT_EQ(seen.count(code), 0u) << "code " << code << " twice";
    seen[code] = sc;
  }
}

TEST(SdlKeymap, StateHoldsExactlyTheKeysThatAreDown) {
  std::vector<Uint8> sdl(SDL_NUM_SCANCODES, 0);
  sdl[SDL_SCANCODE_LEFT] = 1;
  sdl[SDL_SCANCODE_SPACE] = 1;
  Keyboard::State state;
  state.fill(0x55);  // stale contents are overwritten
  MapKeyboardState(sdl.data(), static_cast<int>(sdl.size()), state);
  for (int code = 0; code < 256; ++code) {
    const bool down = code == keys::kLeft || code == keys::kSpace;
    EXPECT_EQ(state[static_cast<std::size_t>(code)] != 0, down) << "code " << code;
  }
  // A short state array (older SDL) is read only as far as it goes.
  MapKeyboardState(sdl.data(), SDL_SCANCODE_SPACE, state);
  // The length passed is Space's own scancode, 44, so entries 0 to 43 are read. Space at 44 and
  // Left at 80 are still 1 in the array, and both were down in the state after the first call, so
  // zeros here show that unread keys are cleared.
  EXPECT_EQ(state[keys::kSpace], 0);
  EXPECT_EQ(state[keys::kLeft], 0);
}

}  // namespace
