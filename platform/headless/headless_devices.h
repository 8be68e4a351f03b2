#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/kit/frame_pacer.h"

// A null system driver: every device starts, the screen is a back buffer with no window,
// keys and window events come from a script. Tests, the scenario runner and benchmarks
// run the real game on it anywhere.
class HeadlessDevices : public Devices {
 public:
  explicit HeadlessDevices(int displayDepth = 16) : depth_(displayDepth) {}

  // --- script ---
  void SetKey(int code, bool down) { keys_[static_cast<std::size_t>(code & 0xFF)] = down; }
  void SetKeyboardReadable(bool readable) { keyboardReadable_ = readable; }
  void QueueWindowEvent(int code) { windowEvents_.push_back(code); }
  void QueueOsEvent(const OsEvent& e) { osEvents_.push_back(e); }
  // The desktop's depth, which a window gets.
  void SetDisplayDepth(int depth) { depth_ = depth; }
  // The depth a full-screen display comes up with (16, as asked for, unless set).
  void SetFullScreenDepth(int depth) { fullScreenDepth_ = depth; }
  // False: PresentFrame never waits, whatever cap was set (the simulator, tests).
  void SetPaced(bool paced) { paced_ = paced; }
  void SetActive(bool active) { active_ = active; }
  // What CloseRequested reports: the system asking a full-screen program to end.
  bool closeRequested = false;
  // Which start-up steps fail (for start-up tests), by operation name.
  std::vector<std::string> failing;

  // --- what the program did ---
  std::vector<std::string> calls;  // start-up and window operations, in order
  std::vector<std::string> messages;  // texts of message boxes shown
  int framesPresented = 0;
  int frameRateCap = 0;
  int refreshRate = 0;
  bool desktopFullScreen = false;

  int StartMediaLayer() override { return Step("StartMediaLayer"); }
  int StartAudioOutput() override { return Step("StartAudioOutput"); }
  void ConnectMixer(SoundStore* store) override { mixer_ = store; }
  int StartDisplay() override { return Step("StartDisplay"); }
  int StartKeyboardInput() override { return Step("StartKeyboardInput"); }
  int StartJoystickInput() override { return Step("StartJoystickInput"); }

  void PrimaryScreenSize(int& width, int& height) override {
    width = 1024;
    height = 768;
  }
  WindowHandle CreateAppWindow(int number, int, int, int, int, std::uint32_t,
                               const std::string& title) override;
  void DestroyAppWindow(int number) override { calls.push_back("DestroyAppWindow " + std::to_string(number)); }
  OsEvent WaitOsEvent() override;
  void ShowControls(const ControlSet&) override {}
  void ShowMessageBox(const std::string& title, const std::string& text,
                      std::uint32_t flags) override;

  int OpenDisplayInWindow(WindowHandle window, int, int, int, int, int, int, int) override;
  void RequestRefreshRate(int hz) override;
  void RequestDesktopFullScreen() override;
  // How the next full-screen attempt shows in `calls`: "OpenFullDisplay@75", or
  // "OpenFullDisplay@0 desktop" once the desktop's mode is asked for.
  std::string FullScreenAttempt() const;
  int OpenFullDisplay(int, int, int, const std::string&) override;
  int CapFrameRate(int fps) override;
  int DisplayDepth() override { return fullScreen_ ? fullScreenDepth_ : depth_; }

  int PollEvent() override;
  void PresentFrame(BackBuffer& screen) override;
  bool ReadKeyboard(Keyboard::State& state) override;
  bool CloseRequested() override { return closeRequested; }

  SoundStore* Mixer() const { return mixer_; }

 private:
  int Step(const std::string& name);

  int depth_;
  int fullScreenDepth_ = 16;
  bool paced_ = true;
  bool fullScreen_ = false;
  bool active_ = true;
  bool keyboardReadable_ = true;
  Keyboard::State keys_{};
  std::deque<int> windowEvents_;
  std::deque<OsEvent> osEvents_;
  SoundStore* mixer_ = nullptr;
  FramePacer pacer_;  // paces PresentFrame once a cap is set, as the real display does
};
