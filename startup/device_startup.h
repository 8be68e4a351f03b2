#pragma once
// Starting the devices and opening the screen, with the start-up error messages.

struct GameState;
struct Services;

// Starts the devices in their fixed order and opens the screen in a window or full screen,
// creates the sound store with sound on and sizes the back buffer to the display. On a
// failure it shows the one "Error" message box and returns false: the program must end
// at once without writing the settings.
bool StartDevicesAndScreen(GameState& g, Services& s);
