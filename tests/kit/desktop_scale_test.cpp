// The desktop's scale as X11's resource database, GDK_SCALE and a DPI give it.
#include "platform/kit/desktop_scale.h"

#include <gtest/gtest.h>

namespace {
struct X11Case {
  const char* gdkScale;
  const char* resources;
  int percent;
};

TEST(DesktopScale, X11FromGdkScaleOrXftDpi) {
  const X11Case cases[] = {
      {nullptr, nullptr, 100},
      {nullptr, "Xft.dpi:\t96\n", 100},
      {nullptr, "Xft.dpi:\t144\n", 150},
      {nullptr, "Xft.dpi:\t192\n", 200},
      // Among other resources, in any place, with a fraction, with spaces.
      {nullptr, "Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t192.0\nXft.hinting:\t1\n", 200},
      {nullptr, "  Xft.dpi : 120", 125},
      // A resource whose name only begins so is another one.
      {nullptr, "Xft.dpiScale:\t2\n", 100},
      // Less than 96 never shrinks the window; nonsense is no scale.
      {nullptr, "Xft.dpi:\t72\n", 100},
      {nullptr, "Xft.dpi:\tlarge\n", 100},
      // GDK_SCALE's whole number wins over Xft.dpi; anything else in it is ignored.
      {"2", "Xft.dpi:\t96\n", 200},
      {"1", "Xft.dpi:\t192\n", 100},
      {"1.5", "Xft.dpi:\t144\n", 150},
      {"", "Xft.dpi:\t144\n", 150},
      {"0", nullptr, 100},
      {"200", nullptr, 100},
  };
  for (const X11Case& c : cases) {
    EXPECT_EQ(X11DesktopScalePercent(c.gdkScale, c.resources), c.percent)
        << "GDK_SCALE " << (c.gdkScale != nullptr ? c.gdkScale : "(unset)") << ", resources "
        << (c.resources != nullptr ? c.resources : "(none)");
  }
}

TEST(DesktopScale, WindowsDpiAndLengths) {
  EXPECT_EQ(ScalePercentFromDpi(96), 100);
  EXPECT_EQ(ScalePercentFromDpi(120), 125);
  EXPECT_EQ(ScalePercentFromDpi(144), 150);
  EXPECT_EQ(ScalePercentFromDpi(192), 200);
  EXPECT_EQ(ScalePercentFromDpi(0), 100);
  // The game's window and the options window at the common scales.
  EXPECT_EQ(ScaledLength(640, 100), 640);
  EXPECT_EQ(ScaledLength(480, 150), 720);
  EXPECT_EQ(ScaledLength(192, 150), 288);
  EXPECT_EQ(ScaledLength(190, 150), 285);
  EXPECT_EQ(ScaledLength(190, 125), 238);
  EXPECT_EQ(ScaledLength(640, 200), 1280);
}
}  // namespace
