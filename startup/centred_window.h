#pragma once
// Where a window of a given size stands centred on the primary screen.

class Devices;

struct WindowCorner {
  int x = 0;
  int y = 0;
};

// The outer top-left corner that centres a width x height window on the primary screen.
// Arithmetic shifts, not divisions: on a screen smaller than the window the corner rounds
// down below zero and the window starts partly off the screen rather than being clamped.
WindowCorner CentredOnScreen(Devices& devices, int width, int height);
