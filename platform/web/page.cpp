// The program's side of the page: its clock, its canvas, its waits, its dialog and its end.
#include "platform/web/page.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/kit/scaled_picture.h"

// The page's side, in page_library.js.
extern "C" {
void qx_page_sleep(int ms);
void qx_page_begin_play();
void qx_page_present(const std::uint8_t* rgba, int width, int height, int first, int count);
void qx_page_show_window(const std::uint8_t* rgba, int width, int height);
int qx_page_close_requested();
int qx_page_hidden();
void qx_page_wait_shown();
int qx_page_pad_buttons();
int qx_page_gamepads(int* out, int max);
int qx_page_take_keep_request();
int qx_page_full_screen();
void qx_page_show_error(const char* title, const char* text);
void qx_page_ended(int played, int score, int hiScore);
void qx_page_refresh_folder();

// For the page's layout: the desktop full screen's rule (LayoutPicture) for a picture on
// a screen of screenW x screenH device pixels, as x, y, width, height, scale, smooth.
EMSCRIPTEN_KEEPALIVE const int* qx_layout_picture(int pictureW, int pictureH, int screenW,
                                                  int screenH) {
  static int out[6];
  const PictureLayout l = LayoutPicture(pictureW, pictureH, screenW, screenH);
  out[0] = l.x;
  out[1] = l.y;
  out[2] = l.width;
  out[3] = l.height;
  out[4] = l.scale;
  out[5] = l.smooth ? 1 : 0;
  return out;
}
}

namespace {
// More pads than anyone plugs into one browser; the rest are not read.
constexpr int kMostGamepads = 8;
// What page_gamepad.js writes for each pad.
constexpr int kGamepadFields = 4;

class PagePads final : public pad::PadReader {
 public:
  std::vector<pad::PadState> Read() override {
    int raw[kMostGamepads * kGamepadFields] = {};
    const int count = qx_page_gamepads(raw, kMostGamepads);
    std::vector<pad::PadState> pads;
    for (int i = 0; i < count; ++i) {
      const int* p = raw + i * kGamepadFields;
      pads.push_back(pad::PadState{static_cast<unsigned>(p[0]), p[1], p[2], p[3]});
    }
    return pads;
  }
  // A page learns of a pad only at its first press.
  bool ReadWhileNoneConnected() const override { return true; }
};

// The mount point page_library.js gives the folder.
constexpr const char* kPersistentFolder = "/quendrix/";
constexpr double kNsPerMs = 1e6;
unsigned long sleeps = 0;
}  // namespace

std::string PersistentFolder() { return kPersistentFolder; }

FramePacer::Clock PageClock() {
  FramePacer::Clock c;
  c.nowNs = [] { return static_cast<std::int64_t>(emscripten_get_now() * kNsPerMs); };
  // A browser's timer takes whole milliseconds: the nearest, and the pacer learns how
  // late the wakes come on top; less than a millisecond is spun out.
  c.sleepUntilNs = [](std::int64_t ns) {
    const double ms = (static_cast<double>(ns) / kNsPerMs) - emscripten_get_now();
    if (ms < 1) return;
    ++sleeps;
    qx_page_sleep(static_cast<int>(std::lround(ms)));
  };
  return c;
}

unsigned long PageSleeps() { return sleeps; }

void PagePresent(const std::uint8_t* rgba, int width, int height, int first, int count) {
  qx_page_present(rgba, width, height, first, count);
}

void PageShowWindow(const std::uint8_t* rgba, int width, int height) {
  qx_page_show_window(rgba, width, height);
}

void PageYield() {
  ++sleeps;
  qx_page_sleep(0);
}

void PageBeginPlay() { qx_page_begin_play(); }

bool PageCloseRequested() { return qx_page_close_requested() != 0; }

bool PageHidden() { return qx_page_hidden() != 0; }

void PageWaitUntilShown() { qx_page_wait_shown(); }

int PagePadButtons() { return qx_page_pad_buttons(); }

std::unique_ptr<pad::PadReader> MakePagePads() { return std::make_unique<PagePads>(); }

bool PageTakeKeepRequest() { return qx_page_take_keep_request() != 0; }

bool PageRequestFullScreen() { return qx_page_full_screen() != 0; }

void PageShowError(const std::string& title, const std::string& text) {
  qx_page_show_error(title.c_str(), text.c_str());
}

void PageShowRunEnded(bool played, int score, int hiScore) {
  qx_page_ended(played ? 1 : 0, score, hiScore);
}

void PageRefreshFolder() { qx_page_refresh_folder(); }
