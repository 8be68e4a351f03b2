#include "startup/options_window.h"

#include "game/game_state.h"
#include "platform/controls.h"
#include "platform/devices.h"
#include "startup/centred_window.h"

namespace {

constexpr int kWindowNumber = 0;
constexpr int kClientWidth = 192;
constexpr int kClientHeight = 190;
constexpr int kFrameCaption = 0;  // AddGroupBox flags: the captioned frame

enum ControlNumber {
  ControlFrame = 1,
  ControlAudio = 2,
  ControlWindowMode = 4,
  ControlKeyboard = 5,
  ControlJoystick = 6,
  ControlStart = 7,
};

// The layout, in creation order; creation order is also the Tab order.
void AddControls(ControlSet& c) {
  c.AddGroupBox(ControlFrame, 8, 8, 173, 142, "Game Options", kFrameCaption);
  c.AddRadioButton(ControlKeyboard, 22, 44, 69, 17, "Keyboard");
  c.AddRadioButton(ControlJoystick, 106, 44, 61, 17, "Joystick");
  c.AddCheckBox(ControlAudio, 30, 75, 149, 17, "Use Audio");
  c.AddCheckBox(ControlWindowMode, 30, 115, 149, 17, "Window Mode");
  c.AddPushButton(ControlStart, 66, 162, 65, 21, "Start Game");
}

// Waits for the next event of the window, lets the controls handle it and repaints.
int WaitEvent(Devices& devices, ControlSet& controls) {
  const int code = controls.HandleEvent(devices.WaitOsEvent());
  devices.ShowControls(controls);
  return code;
}

}  // namespace

bool RunOptionsWindow(GameState& g, Devices& devices) {
  const WindowCorner corner = CentredOnScreen(devices, kClientWidth, kClientHeight);
  g.windowHandle = devices.CreateAppWindow(kWindowNumber, corner.x, corner.y, kClientWidth,
                                           kClientHeight, WS_CAPTION | WS_SYSMENU, g.gameTitle);
  ControlSet controls;
  if (controls.BeginControls(g.windowHandle) == 0 || g.windowHandle == 0) return false;
  AddControls(controls);

  controls.SetChecked(g.useKeys != 0 ? ControlJoystick : ControlKeyboard, 1);
  if (g.useAudio != 0) controls.SetChecked(ControlAudio, 1);
  if (g.useWin != 0) controls.SetChecked(ControlWindowMode, 1);
  controls.FocusControl(ControlStart);
  // Play is by keyboard only: the choice is shown, and kept from the file, but not offered.
  controls.SetControlEnabled(ControlJoystick, false);
  devices.ShowControls(controls);

  g.done = 0;
  while (g.done != 1) {
    g.lastEvent = WaitEvent(devices, controls);
    if (g.lastEvent == kEventClose) {
      devices.DestroyAppWindow(kWindowNumber);
      return false;
    }
    if (g.lastEvent == kEventControl && controls.EventControl() == ControlStart) {
      g.useKeys = controls.IsChecked(ControlJoystick);
      g.useAudio = controls.IsChecked(ControlAudio);
      g.useWin = controls.IsChecked(ControlWindowMode);
      g.done = 1;
    }
  }
  devices.DestroyAppWindow(kWindowNumber);
  return true;
}
