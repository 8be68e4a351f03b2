#include "platform/web/page.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>

// The page's side, in page_library.js.
extern "C" {
void qx_page_sleep(int ms);
void qx_page_begin_play();
void qx_page_present(const std::uint8_t* rgba, int width, int height);
int qx_page_close_requested();
int qx_page_hidden();
int qx_page_take_keep_request();
int qx_page_full_screen();
void qx_page_show_error(const char* title, const char* text);
void qx_page_ended();
void qx_page_refresh_folder();
}

namespace {
// The mount point page_library.js gives the folder.
constexpr const char* kPersistentFolder = "/quendrix/";
constexpr double kNsPerMs = 1e6;
// Measured in headless Chromium: 75.4 to 75.5 frames a second at this margin.
constexpr std::int64_t kPageSpinMarginNs = 250'000;
unsigned long sleeps = 0;
}  // namespace

std::string PersistentFolder() { return kPersistentFolder; }

FramePacer::Clock PageClock() {
  FramePacer::Clock c;
  c.nowNs = [] { return static_cast<std::int64_t>(emscripten_get_now() * kNsPerMs); };
  // A browser's timer wakes a little after its whole milliseconds: with the sleep rounded
  // down, a small margin keeps the wake mostly before the deadline (with none, frames
  // came a fraction late and the rate fell under 75), and the spin stays short.
  c.spinMarginNs = kPageSpinMarginNs;
  c.sleepUntilNs = [](std::int64_t ns) {
    // Whole milliseconds, rounded down; the pacer spins out the rest.
    const double ms = std::floor((static_cast<double>(ns) / kNsPerMs) - emscripten_get_now());
    if (ms < 1) return;
    ++sleeps;
    qx_page_sleep(static_cast<int>(ms));
  };
  return c;
}

unsigned long PageSleeps() { return sleeps; }

void PagePresent(const std::uint8_t* rgba, int width, int height) {
  qx_page_present(rgba, width, height);
}

void PageYield() {
  ++sleeps;
  qx_page_sleep(0);
}

void PageBeginPlay() { qx_page_begin_play(); }

bool PageCloseRequested() { return qx_page_close_requested() != 0; }

bool PageHidden() { return qx_page_hidden() != 0; }

bool PageTakeKeepRequest() { return qx_page_take_keep_request() != 0; }

bool PageRequestFullScreen() { return qx_page_full_screen() != 0; }

void PageShowError(const std::string& title, const std::string& text) {
  qx_page_show_error(title.c_str(), text.c_str());
}

void PageShowRunEnded() { qx_page_ended(); }

void PageRefreshFolder() { qx_page_refresh_folder(); }
