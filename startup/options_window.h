#pragma once
// The options window that asks for sound and window or full screen before play.

class Devices;
struct GameState;

// How the options window ended; true for Start Game.
struct OptionsAnswer {
  enum Kind { StartGame, Closed, NotMade };
  Kind kind;
  explicit operator bool() const { return kind == StartGame; }
};

// Shows the options window with the flags read from the settings and waits. Start Game
// when it was pressed (the chosen flags are in `g`); otherwise the window was closed or
// could not be made, and the program must end without writing the settings.
OptionsAnswer RunOptionsWindow(GameState& g, Devices& devices);
