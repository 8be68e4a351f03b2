// Starting the devices and opening the screen, in a window or full screen in three attempts.
#include "startup/device_startup.h"

#include <memory>

#include "game/game_state.h"
#include "platform/back_buffer.h"
#include "platform/devices.h"
#include "platform/services.h"
#include "platform/sound_store.h"
#include "startup/centred_window.h"

namespace {
// The window and the full-screen mode have the back buffer's size.
constexpr int kScreenWidth = BackBuffer::kWidth;
constexpr int kScreenHeight = BackBuffer::kHeight;
constexpr int kFullScreenDepth = 16;
constexpr int kFrameRate = 75;
constexpr int kDefaultRefresh = 0;

// The messages are the game's own, kept as players know them, DirectX names and all,
// though the devices behind them are SDL's now.
constexpr const char* kSoundFailed = "Failed to Initialize Sound Environment";
constexpr const char* kDisplayFailed = "Failed to Initialize DirectX 7 or later";
constexpr const char* kJoystickFailed = "Failed to Initialize Joystick";
constexpr const char* kWindowFailed = "Failed to open DirectX Window";
constexpr const char* kFullScreenFailed = "Failed to open Fullscreen, try Window Mode.";

bool Fail(Devices& d, const char* text) {
  d.ShowMessageBox("Error", text, kMessageBoxErrorOk);
  return false;
}

bool OpenWindowed(GameState& g, Devices& d) {
  const WindowCorner corner = CentredOnScreen(d, kScreenWidth, kScreenHeight);
  g.windowHandle = d.CreateAppWindow(0, corner.x, corner.y, kScreenWidth, kScreenHeight,
                                     kWindowCaption | kWindowSystemMenu, g.gameTitle);
  // A window that was not made shows up here as a handle of 0.
  if (d.OpenDisplayInWindow(g.windowHandle, 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0) == 0)
    return Fail(d, kWindowFailed);
  d.CapFrameRate(kFrameRate);
  return true;
}

bool OpenFullScreen(GameState& g, Devices& d) {
  auto open = [&] {
    return d.OpenFullDisplay(kScreenWidth, kScreenHeight, kFullScreenDepth, g.gameTitle) != 0;
  };
  // Every attempt that opens ends with the cap: the frame is the game's clock, and the
  // display's own refresh (144 Hz on many monitors, none while the window is inactive)
  // would run it at any speed.
  auto openAndCap = [&] {
    if (!open()) return false;
    d.CapFrameRate(kFrameRate);
    return true;
  };
  d.RequestRefreshRate(kFrameRate);
  if (openAndCap()) return true;
  d.RequestRefreshRate(kDefaultRefresh);
  if (openAndCap()) return true;
  // The last try keeps the desktop's mode: a display that refused the game's mode twice
  // would refuse again.
  d.RequestDesktopFullScreen();
  if (openAndCap()) return true;
  return Fail(d, kFullScreenFailed);
}
}  // namespace

bool StartDevicesAndScreen(GameState& g, Services& s) {
  Devices& d = *s.devices;
  if (g.useAudio != 0) {
    if (d.StartMediaLayer() == 0) return Fail(d, kSoundFailed);
    if (d.StartAudioOutput() == 0) return Fail(d, kSoundFailed);
    s.sounds = std::make_unique<SoundStore>();
    d.ConnectMixer(s.sounds.get());
  }
  if (d.StartDisplay() == 0) return Fail(d, kDisplayFailed);
  if (d.StartKeyboardInput() == 0) return Fail(d, kDisplayFailed);
  if (g.useKeys != 0 && d.StartJoystickInput() == 0) return Fail(d, kJoystickFailed);
  const bool opened = g.useWin != 0 ? OpenWindowed(g, d) : OpenFullScreen(g, d);
  if (!opened) return false;
  s.screen.Reset(d.DisplayDepth());
  return true;
}
