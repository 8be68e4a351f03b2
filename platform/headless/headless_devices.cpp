// The null system driver: every device starts unless told to fail, calls are recorded, keys
// and window events come from a script.
#include "platform/headless/headless_devices.h"

#include <algorithm>

#include "platform/back_buffer.h"

int HeadlessDevices::Step(const std::string& name) {
  calls.push_back(name);
  return std::find(failing.begin(), failing.end(), name) == failing.end() ? 1 : 0;
}

WindowHandle HeadlessDevices::CreateAppWindow(int number, int, int, int, int, std::uint32_t,
                                              const std::string& title) {
  if (!Step("CreateAppWindow " + std::to_string(number) + " " + title)) return 0;
  return static_cast<WindowHandle>(100 + number);
}

OsEvent HeadlessDevices::WaitOsEvent() {
  // An exhausted script reads as the player closing the window, so a test never hangs.
  if (osEvents_.empty()) return OsEvent{OsEvent::Type::CloseRequest};
  OsEvent e = osEvents_.front();
  osEvents_.pop_front();
  return e;
}

void HeadlessDevices::ShowMessageBox(const std::string& title, const std::string& text,
                                     std::uint32_t flags) {
  calls.push_back("ShowMessageBox " + title + " " + std::to_string(flags));
  messages.push_back(text);
}

int HeadlessDevices::OpenDisplayInWindow(WindowHandle window, int, int, int, int, int, int,
                                         int) {
  if (window == 0) {
    calls.push_back("OpenDisplayInWindow");
    return 0;
  }
  fullScreen_ = false;
  return Step("OpenDisplayInWindow");
}

void HeadlessDevices::RequestRefreshRate(int hz) {
  calls.push_back("RequestRefreshRate " + std::to_string(hz));
  refreshRate = hz;
}

void HeadlessDevices::RequestDesktopFullScreen() {
  calls.push_back("RequestDesktopFullScreen");
  desktopFullScreen = true;
}

std::string HeadlessDevices::FullScreenAttempt() const {
  return "OpenFullDisplay@" + std::to_string(refreshRate) + (desktopFullScreen ? " desktop" : "");
}

int HeadlessDevices::OpenFullDisplay(int, int, int, const std::string&) {
  // Attempts can be made to fail one by one: "OpenFullDisplay" fails all of them,
  // "OpenFullDisplay@75" only those at a 75 Hz request, "OpenFullDisplay@0 desktop"
  // only those that keep the desktop's mode.
  const std::string attempt = FullScreenAttempt();
  calls.push_back(attempt);
  const bool fails =
      std::find(failing.begin(), failing.end(), "OpenFullDisplay") != failing.end() ||
      std::find(failing.begin(), failing.end(), attempt) != failing.end();
  if (fails) return 0;
  fullScreen_ = true;
  return 1;
}

int HeadlessDevices::CapFrameRate(int fps) {
  calls.push_back("CapFrameRate " + std::to_string(fps));
  frameRateCap = fps;
  pacer_.SetCap(fps);
  return 1;
}

int HeadlessDevices::PollEvent() {
  if (windowEvents_.empty()) return 0;
  const int code = windowEvents_.front();
  windowEvents_.pop_front();
  return code;
}

void HeadlessDevices::PresentFrame(BackBuffer& screen) {
  screen.active = fullScreen_ ? active_ : true;
  ++framesPresented;
  if (paced_) pacer_.Wait();
}

bool HeadlessDevices::ReadKeyboard(Keyboard::State& state) {
  if (!keyboardReadable_) return false;
  for (std::size_t i = 0; i < keys_.size(); ++i) state[i] = keys_[i] ? 0x80 : 0;
  return true;
}
