// Must not compile: the platform services lie below the game and cannot see its state.
#include "game/game_state.h"
