// The mouse cursor as the SDL driver leaves it: hidden over the full screen, shown over
// the game window, and shown again once a full screen has closed. SDL's off-screen driver
// keeps the cursor's state as a real display would.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/devices.h"
#include "platform/sdl/sdl_devices.h"

namespace {

bool CursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

void OpenWindowed(Devices& d) {
  const WindowHandle w = d.CreateAppWindow(0, 0, 0, 640, 480, kWindowCaption | kWindowSystemMenu, "Quendrix");
  ASSERT_NE(w, 0);
  ASSERT_EQ(d.OpenDisplayInWindow(w, 0, 0, 640, 480, 0, 0, 0), 1);
}

void OpenFull(Devices& d) { ASSERT_EQ(d.OpenFullDisplay(640, 480, 16, "Quendrix"), 1); }

class SdlCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    devices = MakeSdlDevices();
    ASSERT_EQ(devices->StartDisplay(), 1);
  }
  std::unique_ptr<Devices> devices;
};

TEST_F(SdlCursor, HiddenInFullScreenShownInAWindow) {
  struct Step {
    const char* what;
    void (*open)(Devices&);
    bool shown;
  };
  // Each opening follows the one before in the same run, as a player's would not, so
  // that each state is left by the other.
  for (const Step& step : {Step{"window", OpenWindowed, true}, Step{"full screen", OpenFull, false},
                           Step{"window after full screen", OpenWindowed, true},
                           Step{"full screen again", OpenFull, false}}) {
    SCOPED_TRACE(step.what);
    step.open(*devices);
    EXPECT_EQ(CursorShown(), step.shown);
  }
}

}  // namespace
