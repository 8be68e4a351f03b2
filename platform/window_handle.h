#pragma once
#include <cstdint>

// A window as the devices name it; kept apart so the game state needs no device header.
using WindowHandle = std::intptr_t;  // 0: no window
