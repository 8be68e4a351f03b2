#pragma once
#include <cstdint>

// Everything the operating system tells the program arrives as one stream of these.
struct OsEvent {
  enum class Type {
    None,
    CloseRequest,  // close box, window manager's close, Alt+F4, session end, SIGTERM
    KeyDown,
    KeyUp,
    MouseDown,  // left button
    MouseUp,
    MouseMove,
    FocusGained,
    FocusLost,
    Exposed,  // the window needs repainting
    Other,
  };
  Type type = Type::None;
  int key = 0;         // DirectInput code for key events
  bool shift = false;  // a Shift key was held with a key event
  int x = 0;           // client-area position for mouse events
  int y = 0;
};

// Event codes the game looks at.
inline constexpr int kEventClose = 16;
inline constexpr int kEventControl = 13100;
inline constexpr int kEventOther = 1;
