// The devices' header after <windows.h>: its names do not clash with the system's macros,
// and its window and message-box bits are the values Windows itself gives them.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/devices.h"

namespace {

TEST(WindowsHeaderOrder, TheDevicesBitsAreWindowsOwnValues) {
  struct Case {
    const char* what;
    std::uint32_t ours;
    std::uint32_t windows;
  };
  const Case cases[] = {
      {"caption", kWindowCaption, WS_CAPTION},
      {"system menu", kWindowSystemMenu, WS_SYSMENU},
      {"error box with OK", kMessageBoxErrorOk, MB_ICONERROR | MB_OK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ours, c.windows) << c.what;
}

}  // namespace
