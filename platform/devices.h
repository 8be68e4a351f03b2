#pragma once
// What the game asks of a system driver: windows and controls, devices, the screen, sound and
// keys.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/keyboard.h"
#include "platform/os_event.h"
#include "platform/window_handle.h"

struct BackBuffer;
class SoundStore;
class ControlSet;

// Window style bits the game passes to CreateAppWindow (the values Windows gives its own
// caption and system-menu styles; named apart from them, so <windows.h> may come first).
inline constexpr std::uint32_t kWindowCaption = 0x00C00000;
inline constexpr std::uint32_t kWindowSystemMenu = 0x00080000;

// Message-box flags: an OK button and the error icon.
inline constexpr std::uint32_t kMessageBoxErrorOk = 0x10;

// The operating system side of the program: devices, windows, display and presentation,
// keyboard reading. Implemented over SDL2 (sdl_devices), headless (headless_devices) and by
// fakes in tests. Start-up operations return nonzero on success and 0 on failure.
class Devices {
 public:
  virtual ~Devices() = default;

  // --- device start-up ---
  virtual int StartMediaLayer() = 0;
  virtual int StartAudioOutput() = 0;
  // The mixer that the open audio output plays from (null: silence).
  virtual void ConnectMixer(SoundStore* store) = 0;
  virtual int StartDisplay() = 0;
  virtual int StartKeyboardInput() = 0;
  virtual int StartJoystickInput() = 0;

  // --- windows ---
  virtual void PrimaryScreenSize(int& width, int& height) = 0;
  // Opens a visible top-level window whose client area is width x height with its outer
  // top-left at (x, y); a window of the same number is closed first.
  virtual WindowHandle CreateAppWindow(int number, int x, int y, int width, int height,
                                       std::uint32_t style, const std::string& title) = 0;
  virtual void DestroyAppWindow(int number) = 0;
  // Blocks until the next event for one of the program's windows (no CPU while waiting).
  virtual OsEvent WaitOsEvent() = 0;
  // Repaints window 0 from the state of its controls.
  virtual void ShowControls(const ControlSet& controls) = 0;
  virtual void ShowMessageBox(const std::string& title, const std::string& text,
                              std::uint32_t flags) = 0;

  // --- screen ---
  virtual int OpenDisplayInWindow(WindowHandle window, int x, int y, int width, int height,
                                  int stretch, int rightMargin, int bottomMargin) = 0;
  virtual void RequestRefreshRate(int hz) = 0;
  // The next full-screen openings keep the desktop's own mode and scale the screen into
  // it, for a display that lists the game's mode but refuses to switch to it.
  virtual void RequestDesktopFullScreen() {}
  virtual int OpenFullDisplay(int width, int height, int depth, const std::string& title) = 0;
  virtual int CapFrameRate(int fps) = 0;
  // Bits per pixel of the open screen: 16 full screen, the desktop's in a window.
  virtual int DisplayDepth() = 0;

  // --- frame loop ---
  // Takes at most one pending window message; 0 when none, 16 for a close request.
  virtual int PollEvent() = 0;
  // Shows the finished back buffer and paces the loop; sets screen.active from the
  // window's activity in full screen.
  virtual void PresentFrame(BackBuffer& screen) = 0;
  // All 256 key states; false when the keyboard cannot be read this frame.
  virtual bool ReadKeyboard(Keyboard::State& state) = 0;
  // True once the system asked the program to end outside PollEvent: a close request
  // to the full-screen window (Alt+F4, session end) or SIGTERM, seen by PresentFrame.
  virtual bool CloseRequested() { return false; }
  // What keeps the settings as the end of a run would write them, for a platform whose
  // program may be put away in the background and never come back (a browser tab): it
  // is called between frames, and play goes on. Empty: nothing to keep.
  virtual void KeepSettingsWith(std::function<void()> save) { (void)save; }
  // Just before the settings are saved: the folder that keeps them brought up to date
  // with what another copy of the program saved meanwhile, where each copy has a folder
  // of its own (a browser tab's copy of the page's storage). Nothing where copies share
  // the file system.
  virtual void RefreshSettingsFolder() {}
};
