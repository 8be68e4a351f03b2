// The browser's devices: the SDL driver with the page's own clock, canvas, touch controls and
// waits.
#include "platform/web/web_devices.h"

#include <cstddef>

#include "platform/back_buffer.h"
#include "platform/kit/canvas_pixels.h"
#include "platform/kit/dialog_picture.h"
#include "platform/kit/frame_pacer.h"
#include "platform/keyboard.h"
#include "platform/web/page.h"

namespace {
// As on the desktop: a full screen whose refresh does not pace the loop gets this cap
// even when start-up sets none. A page never waits for a retrace.
constexpr int kFallbackFrameRate = 75;
// The canvas the page shows full screen, a window of the platform's own rather than one
// of the game's numbers.
constexpr int kFullScreenWindow = -1;

// The page's own controls and the keys they stand for in the keyboard snapshot, so that
// the game's rules see no difference: New Game is the S key, which starts a new game at
// its release after a game over.
struct PadKey {
  int button;
  int key;
};
constexpr PadKey kPadKeys[] = {
    {kPadLeft, keys::kLeft},
    {kPadRight, keys::kRight},
    {kPadFire, keys::kSpace},
    {kPadNewGame, keys::kS},
};

class WebDevices final : public Devices {
 public:
  explicit WebDevices(std::unique_ptr<Devices> sdl) : sdl_(std::move(sdl)), pacer_(PageClock()) {}

  int StartMediaLayer() override { return sdl_->StartMediaLayer(); }
  int StartAudioOutput() override { return sdl_->StartAudioOutput(); }
  void ConnectMixer(SoundStore* store) override { sdl_->ConnectMixer(store); }
  int StartDisplay() override { return sdl_->StartDisplay(); }
  int StartKeyboardInput() override { return sdl_->StartKeyboardInput(); }
  // The page reads pads itself (its SDL has no joystick): a joystick is there when the
  // Gamepad API shows one, which it does from the pad's first press on.
  int StartJoystickInput() override { return MakePagePads()->Read().empty() ? 0 : 1; }

  void PrimaryScreenSize(int& width, int& height) override { sdl_->PrimaryScreenSize(width, height); }
  WindowHandle CreateAppWindow(int number, int x, int y, int width, int height,
                               std::uint32_t style, const std::string& title) override {
    windowWidth_ = width;
    windowHeight_ = height;
    return sdl_->CreateAppWindow(number, x, y, width, height, style, title);
  }
  void DestroyAppWindow(int number) override { sdl_->DestroyAppWindow(number); }
  OsEvent WaitOsEvent() override { return sdl_->WaitOsEvent(); }
  // The picture goes onto the canvas in the canvas's own byte order, rather than through
  // SDL's window surface (a JavaScript loop over every pixel).
  void ShowControls(const ControlSet& controls) override {
    const DialogPicture picture = PaintControls(controls, windowWidth_, windowHeight_);
    if (!picture.rgba.empty()) PageShowWindow(picture.rgba.data(), picture.width, picture.height);
  }
  // A page's own dialog: the browser's alert() would block the whole page.
  void ShowMessageBox(const std::string& title, const std::string& text, std::uint32_t) override {
    PageShowError(title, text);
  }

  int OpenDisplayInWindow(WindowHandle window, int x, int y, int width, int height, int stretch,
                          int rightMargin, int bottomMargin) override {
    if (sdl_->OpenDisplayInWindow(window, x, y, width, height, stretch, rightMargin,
                                  bottomMargin) == 0)
      return 0;
    BeginPlay();
    return 1;
  }
  void RequestRefreshRate(int) override {}
  // A page has no display modes: the screen is a canvas of its own size that the page
  // scales by whole pixels into the browser's full-screen view.
  int OpenFullDisplay(int width, int height, int depth, const std::string& title) override {
    const WindowHandle canvas =
        sdl_->CreateAppWindow(kFullScreenWindow, 0, 0, width, height, 0, title);
    if (canvas == 0 || sdl_->OpenDisplayInWindow(canvas, 0, 0, width, height, 0, 0, 0) == 0 ||
        !PageRequestFullScreen()) {
      sdl_->DestroyAppWindow(kFullScreenWindow);
      return 0;
    }
    fullScreenDepth_ = depth;
    if (pacer_.Cap() == 0) pacer_.SetCap(kFallbackFrameRate);
    BeginPlay();
    return 1;
  }
  int CapFrameRate(int fps) override {
    pacer_.SetCap(fps);
    return 1;
  }
  int DisplayDepth() override {
    return fullScreenDepth_ != 0 ? fullScreenDepth_ : sdl_->DisplayDepth();
  }

  int PollEvent() override { return PageCloseRequested() ? kEventClose : sdl_->PollEvent(); }
  void PresentFrame(BackBuffer& screen) override {
    // A frame during which the page was hidden draws no sprites, as a desktop full screen
    // in the background; the next one waits for the page to be shown (below).
    screen.active = !PageHidden();
    // Each frame goes onto the page's canvas straight, in its byte order, rather than
    // through SDL's renderer (a texture upload, a clear, a converting copy, then the
    // page's copy of the window surface); and only the rows that changed.
    if (screen.active && canvasOpen_) {
      const CanvasBand band = picture_.Update(screen);
      PagePresent(picture_.Rgba(), BackBuffer::kWidth, BackBuffer::kHeight, band.first, band.count);
    }
    const unsigned long sleeps = PageSleeps();
    pacer_.Wait();
    // The browser takes input and paints only while the program waits: a frame slow
    // enough to have slept not at all still gives it its turn.
    if (PageSleeps() == sleeps) PageYield();
    // The page was hidden during the wait: the settings are written now, between frames.
    if (PageTakeKeepRequest() && keepSettings_) keepSettings_();
    // A hidden page gets no frames, so the game cannot go on at its pace there: it holds
    // still until the page is shown, and then goes on from this frame, its next interval
    // counted from the showing rather than caught up.
    if (canvasOpen_ && PageHidden() && !PageCloseRequested()) {
      PageWaitUntilShown();
      pacer_.SetCap(pacer_.Cap());
    }
  }
  void KeepSettingsWith(std::function<void()> save) override { keepSettings_ = std::move(save); }
  // Another tab's save reaches this tab's folder only through the database.
  void RefreshSettingsFolder() override { PageRefreshFolder(); }
  // The keys, with the page's own controls held down as the keys they stand for.
  bool ReadKeyboard(Keyboard::State& state) override {
    const bool keyboard = sdl_->ReadKeyboard(state);
    if (!keyboard) state.fill(0);
    const int pad = PagePadButtons();
    for (const PadKey& p : kPadKeys)
      if ((pad & p.button) != 0) state[static_cast<std::size_t>(p.key)] = 1;
    return keyboard || pad != 0;
  }
  bool CloseRequested() override { return PageCloseRequested() || sdl_->CloseRequested(); }

 private:
  void BeginPlay() {
    canvasOpen_ = true;
    picture_.Invalidate();
    PageBeginPlay();
  }

  std::unique_ptr<Devices> sdl_;
  FramePacer pacer_;
  int fullScreenDepth_ = 0;
  // The client area of the window last opened: the options window's canvas.
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  std::function<void()> keepSettings_;
  bool canvasOpen_ = false;
  CanvasPicture picture_;
};
}  // namespace

std::unique_ptr<Devices> MakeWebDevices(std::unique_ptr<Devices> sdl) {
  return std::make_unique<WebDevices>(std::move(sdl));
}
