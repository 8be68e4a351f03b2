#pragma once
#include <string>

// The error box in the look of the options window, on X11: blocks until the player
// dismisses it. False when it cannot be shown here (another video driver, no window),
// so that the caller can fall back on SDL's own box.
bool ShowClassicMessageBox(const std::string& title, const std::string& text);
