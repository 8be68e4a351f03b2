// The options window: its controls, laid out as given, and the wait for Start Game or a close.
#include "startup/options_window.h"

#include "game/game_state.h"
#include "platform/controls.h"
#include "platform/devices.h"
#include "startup/centred_window.h"
#include "startup/settings_keys.h"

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

// The check boxes, each showing one of the settings as it was read, and setting it anew
// when the game starts.
struct SettingBox {
  ControlNumber control;
  std::int32_t GameState::*setting;
};
constexpr SettingBox kSettingBoxes[] = {
    {ControlAudio, &GameState::useAudio},
    {ControlWindowMode, &GameState::useWin},
};
constexpr bool BoxesShowSettings() {
  for (const SettingBox& box : kSettingBoxes) {
    if (!IsSetting(box.setting)) return false;
  }
  return true;
}
static_assert(BoxesShowSettings(), "every check box shows a field of the settings table");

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

OptionsAnswer RunOptionsWindow(GameState& g, Devices& devices) {
  const WindowCorner corner = CentredOnScreen(devices, kClientWidth, kClientHeight);
  g.windowHandle =
      devices.CreateAppWindow(kWindowNumber, corner.x, corner.y, kClientWidth, kClientHeight,
                              kWindowCaption | kWindowSystemMenu, g.gameTitle);
  ControlSet controls;
  if (controls.BeginControls(g.windowHandle) == 0 || g.windowHandle == 0) return {OptionsAnswer::NotMade};
  AddControls(controls);

  controls.SetChecked(g.useKeys != 0 ? ControlJoystick : ControlKeyboard, 1);
  for (const SettingBox& box : kSettingBoxes) {
    if (g.*box.setting != 0) controls.SetChecked(box.control, 1);
  }
  controls.FocusControl(ControlStart);
  // Play is by keyboard only: the choice is shown, and kept from the file, but not offered.
  controls.SetControlEnabled(ControlJoystick, false);
  devices.ShowControls(controls);

  g.done = kDoneNotYet;
  while (g.done != kDoneOptionsChosen) {
    g.lastEvent = WaitEvent(devices, controls);
    if (g.lastEvent == kEventClose) {
      devices.DestroyAppWindow(kWindowNumber);
      return {OptionsAnswer::Closed};
    }
    if (g.lastEvent == kEventControl && controls.EventControl() == ControlStart) {
      g.useKeys = controls.IsChecked(ControlJoystick);
      for (const SettingBox& box : kSettingBoxes) g.*box.setting = controls.IsChecked(box.control);
      g.done = kDoneOptionsChosen;
    }
  }
  devices.DestroyAppWindow(kWindowNumber);
  return {OptionsAnswer::StartGame};
}
