// Device start-up: each failure's message, the window's place, the three full-screen attempts
// and the cap.
#include "startup/device_startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/back_buffer.h"
#include "platform/kit/frame_pacer.h"
#include "platform/headless/headless_devices.h"
#include "platform/services.h"
#include "platform/text_painter.h"

namespace {

using Calls = std::vector<std::string>;

// Headless devices whose screen size can be chosen, which remember where the game
// window was asked to go, and whose first N full-screen attempts fail.
class ScriptedDevices : public HeadlessDevices {
 public:
  using HeadlessDevices::HeadlessDevices;
  int screenWidth = 1024;
  int screenHeight = 768;
  int windowX = 12345;
  int windowY = 12345;
  int failFullScreenAttempts = 0;

  void PrimaryScreenSize(int& width, int& height) override {
    width = screenWidth;
    height = screenHeight;
  }
  WindowHandle CreateAppWindow(int number, int x, int y, int w, int h, std::uint32_t style,
                               const std::string& title) override {
    windowX = x;
    windowY = y;
    return HeadlessDevices::CreateAppWindow(number, x, y, w, h, style, title);
  }
  // What each full-screen attempt asked the display for: "640x480x16 Quendrix".
  std::vector<std::string> fullScreenModes;
  int OpenFullDisplay(int w, int h, int depth, const std::string& title) override {
    fullScreenModes.push_back(std::to_string(w) + "x" + std::to_string(h) + "x" +
                              std::to_string(depth) + " " + title);
    if (failFullScreenAttempts > 0) {
      --failFullScreenAttempts;
      calls.push_back(FullScreenAttempt() + " (fails)");
      return 0;
    }
    return HeadlessDevices::OpenFullDisplay(w, h, depth, title);
  }
};

struct Options {
  int audio = 0;
  int keys = 0;
  int win = 1;
};

void SetOptions(GameState& g, Options o) {
  g.gameTitle = "Quendrix";
  g.useAudio = o.audio;
  g.useKeys = o.keys;
  g.useWin = o.win;
}

class DeviceStartup : public ::testing::Test {
 protected:
  ScriptedDevices devices{32};
  NullTextPainter text;
  Services s{devices, text};
  GameState g;

  bool Start(Options o) {
    SetOptions(g, o);
    return StartDevicesAndScreen(g, s);
  }
};

const std::string kBox = "ShowMessageBox Error 16";
const std::string kWindow = "CreateAppWindow 0 Quendrix";

struct FailureCase {
  const char* name;
  Options options;
  std::vector<std::string> failing;
  const char* message;
  Calls calls;  // everything the start-up did, in order: nothing after the box
};

TEST_F(DeviceStartup, EachFailureShowsItsMessageAndStartsNothingLater) {
  const std::vector<FailureCase> cases = {
      {"media layer", {1, 1, 1}, {"StartMediaLayer"}, "Failed to Initialize Sound Environment",
       {"StartMediaLayer", kBox}},
      {"audio output", {1, 1, 1}, {"StartAudioOutput"}, "Failed to Initialize Sound Environment",
       {"StartMediaLayer", "StartAudioOutput", kBox}},
      {"display", {1, 1, 1}, {"StartDisplay"}, "Failed to Initialize DirectX 7 or later",
       {"StartMediaLayer", "StartAudioOutput", "StartDisplay", kBox}},
      {"keyboard", {0, 1, 1}, {"StartKeyboardInput"}, "Failed to Initialize DirectX 7 or later",
       {"StartDisplay", "StartKeyboardInput", kBox}},
      {"joystick", {0, 1, 1}, {"StartJoystickInput"}, "Failed to Initialize Joystick",
       {"StartDisplay", "StartKeyboardInput", "StartJoystickInput", kBox}},
      {"screen in the window", {0, 0, 1}, {"OpenDisplayInWindow"}, "Failed to open DirectX Window",
       {"StartDisplay", "StartKeyboardInput", kWindow, "OpenDisplayInWindow", kBox}},
      {"game window", {0, 0, 1}, {kWindow}, "Failed to open DirectX Window",
       {"StartDisplay", "StartKeyboardInput", kWindow, "OpenDisplayInWindow", kBox}},
      {"full screen", {0, 0, 0}, {"OpenFullDisplay"}, "Failed to open Fullscreen, try Window Mode.",
       {"StartDisplay", "StartKeyboardInput", "RequestRefreshRate 75", "OpenFullDisplay@75",
        "RequestRefreshRate 0", "OpenFullDisplay@0", "RequestDesktopFullScreen",
        "OpenFullDisplay@0 desktop", kBox}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDevices d;
    d.failing = c.failing;
    Services services{d, text};
    GameState game;
    SetOptions(game, c.options);
    EXPECT_FALSE(StartDevicesAndScreen(game, services));
    EXPECT_EQ(d.calls, c.calls);
    EXPECT_EQ(d.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(d.frameRateCap, 0);
  }
}

TEST_F(DeviceStartup, WindowedOpensTheGameWindowCentredAndCapsAt75) {
  ASSERT_TRUE(Start({0, 0, 1}));
  EXPECT_EQ(devices.calls, (Calls{"StartDisplay", "StartKeyboardInput", kWindow,
                                  "OpenDisplayInWindow", "CapFrameRate 75"}));
  EXPECT_TRUE(devices.messages.empty());
  EXPECT_EQ(g.windowHandle, 100);  // the headless handle of window 0
  EXPECT_EQ(devices.windowX, 192);
  EXPECT_EQ(devices.windowY, 144);
  // The back buffer takes the desktop's depth.
  EXPECT_EQ(s.screen.depth, 32);
  EXPECT_EQ(s.screen.bytesPerPixel, 4);
}

TEST_F(DeviceStartup, WindowCentringShiftsRightRoundingDownBelowZero) {
  struct Case {
    int w, h, x, y;
  };
  for (const Case c : {Case{1024, 768, 192, 144}, Case{641, 481, 0, 0}, Case{639, 479, -1, -1},
                       Case{601, 401, -20, -40}, Case{600, 400, -20, -40}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ScriptedDevices d;
    d.screenWidth = c.w;
    d.screenHeight = c.h;
    Services services{d, text};
    GameState game;
    SetOptions(game, {0, 0, 1});
    ASSERT_TRUE(StartDevicesAndScreen(game, services));
    EXPECT_EQ(d.windowX, c.x);
    EXPECT_EQ(d.windowY, c.y);
  }
}

TEST_F(DeviceStartup, FullScreenTriesThreeTimesAndCapsAfterWhicheverOpens) {
  struct Case {
    int failedAttempts;
    Calls screenCalls;
    int cap;
    int refresh;
  };
  const std::vector<Case> cases = {
      {0, {"RequestRefreshRate 75", "OpenFullDisplay@75", "CapFrameRate 75"}, 75, 75},
      {1,
       {"RequestRefreshRate 75", "OpenFullDisplay@75 (fails)", "RequestRefreshRate 0",
        "OpenFullDisplay@0", "CapFrameRate 75"},
       75, 0},
      {2,
       {"RequestRefreshRate 75", "OpenFullDisplay@75 (fails)", "RequestRefreshRate 0",
        "OpenFullDisplay@0 (fails)", "RequestDesktopFullScreen", "OpenFullDisplay@0 desktop",
        "CapFrameRate 75"},
       75, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failedAttempts);
    ScriptedDevices d{32};
    d.failFullScreenAttempts = c.failedAttempts;
    Services services{d, text};
    GameState game;
    SetOptions(game, {0, 0, 0});
    ASSERT_TRUE(StartDevicesAndScreen(game, services));
    Calls expected = {"StartDisplay", "StartKeyboardInput"};
    expected.insert(expected.end(), c.screenCalls.begin(), c.screenCalls.end());
    EXPECT_EQ(d.calls, expected);
    EXPECT_TRUE(d.messages.empty());
    EXPECT_EQ(d.frameRateCap, c.cap);
    EXPECT_EQ(d.refreshRate, c.refresh);
    // Every attempt asks the display for 640x480 at 16 bits, titled with the game's title,
    // and the back buffer takes the depth that the display came up with.
    EXPECT_EQ(d.fullScreenModes,
              std::vector<std::string>(static_cast<std::size_t>(c.failedAttempts) + 1,
                                       "640x480x16 Quendrix"));
    EXPECT_EQ(services.screen.depth, 16);
    EXPECT_EQ(services.screen.bytesPerPixel, 2);
  }
}

// A display that lists 640x480 but refuses to switch to it, at any rate: the third
// attempt keeps the desktop's mode (scaled), and only a refusal of that too is reported.
TEST_F(DeviceStartup, RefusedModeFallsBackToTheDesktopModeBeforeFailing) {
  const std::vector<std::string> refused = {"OpenFullDisplay@75", "OpenFullDisplay@0"};
  const Calls attempts = {"StartDisplay", "StartKeyboardInput", "RequestRefreshRate 75",
                          "OpenFullDisplay@75", "RequestRefreshRate 0", "OpenFullDisplay@0",
                          "RequestDesktopFullScreen", "OpenFullDisplay@0 desktop"};
  ScriptedDevices d{32};
  d.failing = refused;
  Services services{d, text};
  GameState game;
  SetOptions(game, {0, 0, 0});
  ASSERT_TRUE(StartDevicesAndScreen(game, services));
  Calls thenCap = attempts;
  thenCap.push_back("CapFrameRate 75");
  EXPECT_EQ(d.calls, thenCap);
  EXPECT_TRUE(d.messages.empty());
  EXPECT_EQ(d.frameRateCap, 75);
  EXPECT_EQ(services.screen.depth, 16);

  ScriptedDevices none{32};
  none.failing = refused;
  none.failing.push_back("OpenFullDisplay@0 desktop");
  Services failed{none, text};
  GameState again;
  SetOptions(again, {0, 0, 0});
  EXPECT_FALSE(StartDevicesAndScreen(again, failed));
  Calls thenBox = attempts;
  thenBox.push_back(kBox);
  EXPECT_EQ(none.calls, thenBox);
  EXPECT_EQ(none.messages, std::vector<std::string>{"Failed to open Fullscreen, try Window Mode."});
}

// A full-screen display on a clock of its own: each present waits for the next retrace
// when it synchronises with it, then the pacer holds the loop to the cap that start-up
// set. Nothing sleeps: the clock moves by a microsecond at each look and jumps at a sleep.
class RetraceDevices : public ScriptedDevices {
 public:
  RetraceDevices(int refreshHz, bool vsync)
      : ScriptedDevices(32), refreshNs_(kNsPerSecond / refreshHz), vsync_(vsync) {
    SetPaced(false);  // the pacer below, on the fake clock, stands in for the real one
  }
  static constexpr std::int64_t kNsPerSecond = 1'000'000'000;

  int CapFrameRate(int fps) override {
    pacer_.SetCap(fps);
    return ScriptedDevices::CapFrameRate(fps);
  }
  void PresentFrame(BackBuffer& screen) override {
    ScriptedDevices::PresentFrame(screen);
    if (vsync_) nowNs_ = (nowNs_ / refreshNs_ + 1) * refreshNs_;
    pacer_.Wait();
  }
  std::int64_t NowNs() const { return nowNs_; }

 private:
  std::int64_t refreshNs_;
  bool vsync_;
  std::int64_t nowNs_ = 0;
  FramePacer pacer_{FramePacer::Clock{[this] { return nowNs_ += 1000; },
                                      [this](std::int64_t until) {
                                        if (until > nowNs_) nowNs_ = until;
                                      }}};
};

// However the screen opens (at the first, second or third attempt) and whatever the
// display's refresh, the game runs at 75 frames a second: just under 76, never more. A
// display that waits for a 144 Hz retrace rounds each frame up to two retraces.
TEST_F(DeviceStartup, FullScreenRunsAt75WhateverTheRefreshAndTheRetrace) {
  struct Case {
    int refreshHz;
    bool vsync;
    double slowest;
  };
  // A retrace of 1/75 s whole nanoseconds is a shade longer than 1/75 s.
  constexpr double kAbout75 = 74.99;
  const Case displays[] = {{144, true, 71.99},
                           {144, RetraceKeepsCap(144, 75), kAbout75},
                           {150, RetraceKeepsCap(150, 75), kAbout75},
                           {75, true, kAbout75},
                           {60, RetraceKeepsCap(60, 75), kAbout75},
                           {240, false, kAbout75}};
  constexpr int kFrames = 760;
  for (const Case& c : displays) {
    for (int failedAttempts : {0, 1, 2}) {
      SCOPED_TRACE(std::to_string(c.refreshHz) + " Hz, vsync " + std::to_string(c.vsync) +
                   ", failed attempts " + std::to_string(failedAttempts));
      RetraceDevices d(c.refreshHz, c.vsync);
      d.failFullScreenAttempts = failedAttempts;
      Services services{d, text};
      GameState game;
      SetOptions(game, {0, 0, 0});
      ASSERT_TRUE(StartDevicesAndScreen(game, services));
      const std::int64_t start = d.NowNs();
      for (int i = 0; i < kFrames; ++i) d.PresentFrame(services.screen);
      const double seconds = static_cast<double>(d.NowNs() - start) / RetraceDevices::kNsPerSecond;
      const double rate = kFrames / seconds;
      EXPECT_LT(rate, 76.0);
      EXPECT_GE(rate, c.slowest);
    }
  }
}

TEST_F(DeviceStartup, SoundStoreExistsAndFeedsTheMixerOnlyWithSoundOn) {
  ASSERT_TRUE(Start({1, 0, 1}));
  ASSERT_NE(s.sounds, nullptr);
  EXPECT_EQ(devices.Mixer(), s.sounds.get());
  EXPECT_EQ(devices.calls.front(), "StartMediaLayer");

  ScriptedDevices quiet;
  Services silent{quiet, text};
  GameState game;
    SetOptions(game, {0, 0, 1});
  ASSERT_TRUE(StartDevicesAndScreen(game, silent));
  EXPECT_EQ(silent.sounds, nullptr);
  EXPECT_EQ(quiet.Mixer(), nullptr);
  for (const std::string& call : quiet.calls) {
    EXPECT_NE(call, "StartMediaLayer");
    EXPECT_NE(call, "StartAudioOutput");
  }
}

TEST_F(DeviceStartup, JoystickIsStartedOnlyWithTheJoystickOption) {
  ASSERT_TRUE(Start({0, 1, 1}));
  EXPECT_EQ(devices.calls[2], "StartJoystickInput");
  ScriptedDevices d;
  Services services{d, text};
  GameState game;
    SetOptions(game, {0, 0, 1});
  ASSERT_TRUE(StartDevicesAndScreen(game, services));
  EXPECT_EQ(d.calls[2], kWindow);
}

}  // namespace
