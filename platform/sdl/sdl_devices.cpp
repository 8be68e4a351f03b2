// The SDL driver's devices: windows and controls, sound, keys, the screen and its pacing.
#include "platform/sdl/sdl_devices.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

#include "platform/back_buffer.h"
#include "platform/kit/desktop_scale.h"
#include "platform/kit/dialog_picture.h"
#include "platform/kit/frame_log.h"
#include "platform/kit/frame_pacer.h"
#include "platform/os/precise_sleep.h"
#include "platform/kit/program_icon.h"
#include "platform/pad_keys.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_dialog_window.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_os_event.h"
#include "platform/sdl/sdl_pads.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/sdl_x11_window.h"

namespace {
// A full-screen display gets this cap even when start-up sets none, whatever its refresh
// and whether it waits for the retrace or not: the frame is the game's clock, and nothing
// is presented while the window is inactive.
constexpr int kFallbackFrameRate = 75;

// With a pad plugged in, the options window reads it this often while it waits: a pad's
// presses come as state to poll, not as events that end the wait.
constexpr Uint32 kPadWaitMs = 10;

constexpr const char* kNoDisplayMessage = "Quendrix: no display could be opened";

// Events that mean nothing during play. SDL queues every one of them, and PollEvent takes
// one a frame, so a flood would hold a close request back by many frames: the mouse, and
// the keys, which the keyboard snapshot reads from SDL's key state instead.
constexpr Uint32 kEventsIgnoredInPlay[] = {SDL_MOUSEMOTION, SDL_KEYDOWN,   SDL_KEYUP,
                                           SDL_TEXTINPUT,   SDL_TEXTEDITING};

struct AppWindow {
  SDL_Window* window = nullptr;
  // The client area's size, which the dialog's picture fills.
  int width = 0;
  int height = 0;
};

void SetProgramIcon(SDL_Window* window) {
  // A page's tab shows the site's own icon: SDL would only convert the picture there.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "emscripten") == 0) return;
  const auto& argb = ProgramIconArgb();
  // SDL copies the pixels, so the surface can go at once.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(argb.data()), kProgramIconSize, kProgramIconSize, 32,
      kProgramIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

Uint32 MessageBoxKind(std::uint32_t flags) {
  constexpr std::uint32_t kIconMask = 0xF0;
  constexpr std::uint32_t kIconWarning = 0x30;
  switch (flags & kIconMask) {
    case kMessageBoxErrorOk & kIconMask:
      return SDL_MESSAGEBOX_ERROR;
    case kIconWarning:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

class SdlDevices final : public Devices {
 public:
  explicit SdlDevices(std::unique_ptr<pad::PadReader> pads) : givenPads_(std::move(pads)) {
    if (givenPads_ != nullptr) pads_ = givenPads_.get();
    // For measuring from outside: the time of every presented frame, when asked for.
    if (const char* path = SDL_getenv("QUENDRIX_FRAME_LOG"); path != nullptr && *path != '\0')
      frameLog_.Open(path);
  }
  ~SdlDevices() override {
    audio_.Close();
    screen_.Close();
    for (auto& [number, w] : windows_) DestroyWindow(w);
    windows_.clear();
    if (spare_ != nullptr) SDL_DestroyWindow(spare_);
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    sdlPads_.Stop();
    SDL_Quit();
  }

  // --- device start-up ---
  // The video subsystem stands for the shared display object that sound start-up
  // also needs: without it, sound on gives the sound message.
  int StartMediaLayer() override { return VideoUp() ? 1 : 0; }
  int StartAudioOutput() override { return audio_.Open() ? 1 : 0; }
  void ConnectMixer(SoundStore* store) override { audio_.Connect(store); }
  int StartDisplay() override { return VideoUp() ? 1 : 0; }
  int StartKeyboardInput() override { return videoUp_ ? 1 : 0; }
  int StartJoystickInput() override {
    if (joystick_ != nullptr) return 1;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    if (SDL_NumJoysticks() > 0) joystick_ = SDL_JoystickOpen(0);
    // Nothing reads the joystick during play: its events would only crowd the queue
    // that PollEvent takes one message a frame from.
    SDL_JoystickEventState(SDL_IGNORE);
    return joystick_ != nullptr ? 1 : 0;
  }

  // --- windows ---
  void PrimaryScreenSize(int& width, int& height) override {
    SDL_DisplayMode desktop{};
    if (!VideoUp() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
      width = height = 0;
      return;
    }
    // In the desktop's units, as the windows' places and sizes are given.
    width = desktop.w * kUnscaledPercent / scalePercent_;
    height = desktop.h * kUnscaledPercent / scalePercent_;
  }

  WindowHandle CreateAppWindow(int number, int x, int y, int width, int height,
                               std::uint32_t style, const std::string& title) override {
    if (!VideoUp()) return 0;
    DestroyAppWindow(number);
    // The window is that many units of the desktop: more pixels where it is scaled.
    const int unitsW = width;
    const int unitsH = height;
    x = ScaledLength(x, scalePercent_);
    y = ScaledLength(y, scalePercent_);
    width = ScaledLength(width, scalePercent_);
    height = ScaledLength(height, scalePercent_);
    SDL_Window* window = TakeSpareWindow();
    if (window != nullptr) {
      SDL_SetWindowTitle(window, title.c_str());
      SDL_SetWindowBordered(window, (style & kWindowCaption) != 0 ? SDL_TRUE : SDL_FALSE);
      SDL_SetWindowSize(window, width, height);
      SDL_SetWindowPosition(window, x, y);
      SDL_ShowWindow(window);
    } else {
      // A Wayland compositor scales a window to its output's scale, smoothly; a window
      // drawn at the output's own density is shown crisp, as drawn.
      const Uint32 flags = SDL_WINDOW_HIDDEN |
                           ((style & kWindowCaption) != 0 ? 0 : SDL_WINDOW_BORDERLESS) |
                           (OnWayland() ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
      window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
      if (window == nullptr) return 0;
      SetProgramIcon(window);
      // A title bar with the system menu and close box only; the frame has no other
      // buttons to offer, and SDL windows are of fixed size already.
      if ((style & kWindowCaption) != 0) SetDialogFrame(window, x, y);
      SDL_ShowWindow(window);
    }
    windows_[number] = AppWindow{window, unitsW, unitsH};
    // The options window follows the mouse and the keys; the game window does not (below).
    for (Uint32 type : kEventsIgnoredInPlay) SDL_EventState(type, SDL_ENABLE);
    return static_cast<WindowHandle>(SDL_GetWindowID(window));
  }

  void DestroyAppWindow(int number) override {
    auto it = windows_.find(number);
    if (it == windows_.end()) return;
    if (screen_.IsOpen() && !screen_.FullScreen() && screen_.Window() == it->second.window)
      screen_.Close();
    if (OnWayland() && spare_ == nullptr) {
      // Kept for the next window the program opens (OnWayland, sdl_screen.h), hidden
      // meanwhile: shown again, it is placed anew at its new size, not grown from the
      // corner where the compositor had put the small one.
      spare_ = it->second.window;
      DropDialogRenderer(spare_);
      SDL_HideWindow(spare_);
    } else {
      DestroyWindow(it->second);
    }
    windows_.erase(it);
  }

  OsEvent WaitOsEvent() override {
    SDL_Event e;
    // With no event queue, or a wait that fails, nothing will ever come: read that as a
    // close request rather than waiting forever. The wait itself costs no CPU.
    if (!videoUp_ || SDL_WasInit(SDL_INIT_EVENTS) == 0) return OsEvent{OsEvent::Type::CloseRequest};
    // A pad's presses are the keys they stand for, taken before anything newer.
    for (;;) {
      if (!padEvents_.empty()) {
        const OsEvent key = padEvents_.front();
        padEvents_.pop_front();
        return key;
      }
      const std::vector<pad::PadState> pads = pads_->Read();
      // A pad pulled out lets go of what it held.
      std::vector<OsEvent> keys;
      padDialogKeys_.Update(pad::DialogKeys(pads), keys);
      padEvents_.insert(padEvents_.end(), keys.begin(), keys.end());
      if (!padEvents_.empty()) continue;
      if (pads.empty() && !pads_->ReadWhileNoneConnected()) break;
      if (SDL_WaitEventTimeout(&e, kPadWaitMs) != 0) {
        HandleScreenEvent(e);
        return TranslateSdlEvent(e);
      }
    }
    SDL_Window* shown = windows_.empty() ? nullptr : windows_.begin()->second.window;
    if (!WaitX11Event(shown, e) && SDL_WaitEvent(&e) == 0)
      return OsEvent{OsEvent::Type::CloseRequest};
    HandleScreenEvent(e);
    OsEvent event = TranslateSdlEvent(e);
    // The controls stand where the dialog's units put them.
    if (event.type == OsEvent::Type::MouseDown || event.type == OsEvent::Type::MouseUp ||
        event.type == OsEvent::Type::MouseMove) {
      event.x = event.x * kUnscaledPercent / scalePercent_;
      event.y = event.y * kUnscaledPercent / scalePercent_;
    }
    return event;
  }

  void ShowControls(const ControlSet& controls) override {
    auto it = windows_.find(0);
    if (it == windows_.end()) return;
    const AppWindow& w = it->second;
    const DialogPicture picture = PaintControls(controls, w.width, w.height);
    if (OnWayland()) {
      ShowDialogPictureThroughRenderer(w.window, picture);
    } else {
      ShowDialogPicture(w.window, picture);
    }
  }

  void ShowMessageBox(const std::string& title, const std::string& text,
                      std::uint32_t flags) override {
    // Our own box where it can be drawn (it shows the error icon that SDL's X11 box
    // lacks), then SDL's, then standard error.
    if (VideoUp() && (flags & kMessageBoxErrorOk) == kMessageBoxErrorOk &&
        ShowClassicMessageBox(title, text)) {
      return;
    }
    if (SDL_ShowSimpleMessageBox(MessageBoxKind(flags), title.c_str(), text.c_str(), nullptr) != 0)
      std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  }

  // --- screen ---
  int OpenDisplayInWindow(WindowHandle window, int, int, int width, int height, int, int,
                          int) override {
    if (window == 0 || !videoUp_) return 0;
    SDL_Window* sdlWindow = SDL_GetWindowFromID(static_cast<Uint32>(window));
    if (sdlWindow == nullptr) return 0;
    if (!screen_.OpenInWindow(sdlWindow, width, height, DesktopBackBufferDepth())) return 0;
    frameLog_.Note(screen_.Describe());
    GameScreenEvents();
    return 1;
  }

  void RequestRefreshRate(int hz) override { refreshHz_ = hz; }
  void RequestDesktopFullScreen() override { desktopFullScreen_ = true; }

  int OpenFullDisplay(int width, int height, int depth, const std::string& title) override {
    if (!videoUp_) return 0;
    // Wayland sets no display mode: SDL would only pretend to, and the compositor stretch
    // its picture over the output.
    const bool desktopMode = desktopFullScreen_ || OnWayland();
    if (!screen_.OpenFull(width, height, depth, refreshHz_, desktopMode, title, TakeSpareWindow()))
      return 0;
    frameLog_.Note(screen_.Describe());
    GameScreenEvents();
    if (pacer_.Cap() == 0) pacer_.SetCap(kFallbackFrameRate);
    return 1;
  }

  int CapFrameRate(int fps) override {
    pacer_.SetCap(fps);
    return 1;
  }

  int DisplayDepth() override {
    if (screen_.IsOpen()) return screen_.Depth();
    return videoUp_ ? DesktopBackBufferDepth() : 32;
  }

  // --- frame loop ---
  int PollEvent() override {
    SDL_Event e;
    if (!videoUp_ || SDL_PollEvent(&e) == 0) return 0;
    HandleScreenEvent(e);
    return TranslateSdlEvent(e).type == OsEvent::Type::CloseRequest ? kEventClose : kEventOther;
  }

  void PresentFrame(BackBuffer& screen) override {
    if (screen_.FullScreen()) {
      HandleFullScreenEvents();
      screen.active = screen_.Active();
      if (screen.active) screen_.Present(screen);
    } else {
      screen.active = true;
      screen_.Present(screen);
    }
    frameLog_.Frame();
    pacer_.Wait();
  }

  // The keys, with every pad's controls held down as the keys they stand for.
  bool ReadKeyboard(Keyboard::State& state) override {
    SDL_Window* w = screen_.Window();
    const bool keyboard = w != nullptr && SDL_GetKeyboardFocus() == w;
    if (keyboard) {
      int count = 0;
      const Uint8* sdlState = SDL_GetKeyboardState(&count);
      MapKeyboardState(sdlState, count, state);
    } else {
      state.fill(0);
    }
    const bool padHeld = pad::HoldPlayKeys(pads_->Read(), state);
    return keyboard || padHeld;
  }

  bool CloseRequested() override { return closeRequested_; }

 private:
  bool VideoUp() {
    if (videoUp_) return true;
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* drivers = DisplayDrivers();
    if ((wanted == nullptr || *wanted == '\0') && drivers != nullptr) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      // Said once, however many devices ask after it.
      if (!noDisplayTold_) std::fprintf(stderr, "%s\n", kNoDisplayMessage);
      noDisplayTold_ = true;
      return false;
    }
    videoUp_ = true;
    scalePercent_ = DesktopScalePercent();
    // Software rendering (the options window, the game without a GPU) draws on a window
    // surface sent straight to the window system rather than through an OpenGL texture,
    // which would cost as much as the drawing. SDL decides this once, at the first window
    // surface, so it is set before any. Wayland has no such surface: everything is drawn
    // through a renderer there.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Keys are read as keys: no text-input events to fill the queue.
    SDL_StopTextInput();
    // Game controllers play as keys whatever the options say; with none to be had the
    // keyboard plays alone.
    if (givenPads_ == nullptr) sdlPads_.Start();
    return true;
  }

  // The window kept from the last one destroyed, now the caller's, or null.
  SDL_Window* TakeSpareWindow() {
    SDL_Window* w = spare_;
    spare_ = nullptr;
    return w;
  }

  static void DestroyWindow(AppWindow& w) {
    if (w.window != nullptr) SDL_DestroyWindow(w.window);
    w = AppWindow{};
  }

  static void GameScreenEvents() {
    for (Uint32 type : kEventsIgnoredInPlay) SDL_EventState(type, SDL_IGNORE);
  }

  void HandleScreenEvent(const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET) screen_.RecreateTexture();
    if (e.type == SDL_RENDER_DEVICE_RESET) screen_.RecreateRenderer();
    if (e.type != SDL_WINDOWEVENT) return;
    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) screen_.Exposed();
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) screen_.Resized();
  }

  // Full screen has no PollEvent: every pending event is handled here, once a frame.
  void HandleFullScreenEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      HandleScreenEvent(e);
      if (TranslateSdlEvent(e).type == OsEvent::Type::CloseRequest) closeRequested_ = true;
    }
  }

  bool videoUp_ = false;
  bool noDisplayTold_ = false;
  SdlAudioOutput audio_;
  SDL_Joystick* joystick_ = nullptr;
  SdlPads sdlPads_;
  std::unique_ptr<pad::PadReader> givenPads_;
  pad::PadReader* pads_ = &sdlPads_;
  pad::DialogKeyEvents padDialogKeys_;
  std::deque<OsEvent> padEvents_;
  std::map<int, AppWindow> windows_;
  SDL_Window* spare_ = nullptr;
  int scalePercent_ = kUnscaledPercent;
  SdlScreen screen_;
  // The system's counter with a sleep to the deadline, spun at the end only where the
  // system's timer is coarse.
  FramePacer pacer_{
      FramePacer::Clock{FramePacer::SystemClock().nowNs, SleepUntilSteadyNs, SleepSpinMarginNs()}};
  int refreshHz_ = 0;
  bool desktopFullScreen_ = false;
  FrameLog frameLog_;
  bool closeRequested_ = false;
};
}  // namespace

std::unique_ptr<Devices> MakeSdlDevices(std::unique_ptr<pad::PadReader> pads) {
  return std::make_unique<SdlDevices>(std::move(pads));
}
