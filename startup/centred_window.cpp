// Where a window of a given size stands centred on the primary screen.
#include "startup/centred_window.h"

#include "platform/devices.h"

WindowCorner CentredOnScreen(Devices& devices, int width, int height) {
  int screenWidth = 0;
  int screenHeight = 0;
  devices.PrimaryScreenSize(screenWidth, screenHeight);
  return {(screenWidth - width) >> 1, (screenHeight - height) >> 1};
}
