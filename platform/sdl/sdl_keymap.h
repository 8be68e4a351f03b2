#pragma once
#include <SDL2/SDL_scancode.h>
#include <SDL2/SDL_stdinc.h>

#include "platform/keyboard.h"

// DirectInput code of an SDL scancode (PC set-1 code, +0x80 for E0-prefixed keys);
// 0 for a key a PC keyboard does not have.
int DirectInputCode(SDL_Scancode scancode);

// The game's 256-key snapshot from SDL's keyboard state (indexed by scancode, `count`
// entries): a key is down (0x80) when any scancode mapped to its code is down.
void MapKeyboardState(const Uint8* sdlState, int count, Keyboard::State& out);
