#pragma once
// The options window that asks for sound and window or full screen before play.

class Devices;
struct GameState;

// Shows the options window with the flags read from the settings and waits. True when
// Start Game was pressed (the chosen flags are in `g`); false when the window was closed
// or could not be made, and the program must end without writing the settings.
bool RunOptionsWindow(GameState& g, Devices& devices);
