// How the frame loop ends: Escape on its release, the window's close box in a window,
// a close request seen by the present in full screen; and a start-up failure that ends
// the program before any frame with the settings file left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/frame_loop.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "app/program.h"
#include "platform/back_buffer.h"
#include "temp_dir.h"
#include "platform/headless/headless_devices.h"
#include "platform/keyboard.h"
#include "platform/os_event.h"
#include "platform/services.h"
#include "platform/text_painter.h"
#include "startup/start_game.h"

namespace {

struct Loop : ::testing::Test {
  HeadlessDevices devices;
  NullTextPainter text;
  Services s{devices, text};
  GameState g;

  Loop() {
    devices.SetPaced(false);
    s.random.SetMode(Random::Mode::Never);
    GivenOptions silent;
    silent.Give(&GameState::useAudio, 0);
    EXPECT_TRUE(StartGame(g, s, silent));
  }

  // Runs frames until `done` turns kDoneQuit or `limit` frames have run; returns the frames run.
  int RunUntilDone(int limit) {
    int frames = 0;
    g.done = kDoneNotYet;
    while (g.done == kDoneNotYet && frames < limit) {
      RunFrame(g, s);
      ++frames;
    }
    return frames;
  }
};

TEST_F(Loop, EscapeEndsTheLoopOnItsReleaseAfterThatFrameIsPresented) {
  devices.SetKey(keys::kEscape, true);
  EXPECT_EQ(RunUntilDone(50), 50) << "a held Escape must not end the game";
  devices.SetKey(keys::kEscape, false);
  EXPECT_EQ(RunUntilDone(50), 1);
  EXPECT_EQ(g.done, kDoneQuit);
  EXPECT_EQ(devices.framesPresented, 51);
}

TEST_F(Loop, EscapeHeldWhileTheKeyboardIsLostNeverCountsAsARelease) {
  devices.SetKey(keys::kEscape, true);
  RunUntilDone(3);
  devices.SetKeyboardReadable(false);  // the player switched away holding Escape
  devices.SetKey(keys::kEscape, false);
  EXPECT_EQ(RunUntilDone(5), 5);
  devices.SetKeyboardReadable(true);
  EXPECT_EQ(RunUntilDone(5), 5);
}

TEST_F(Loop, WindowEventsArePolledOneAFrameOnlyInAWindow) {
  g.useWin = 1;
  devices.QueueWindowEvent(kEventOther);
  devices.QueueWindowEvent(kEventOther);
  devices.QueueWindowEvent(kEventClose);
  // Two messages queued before the close delay it by two frames.
  EXPECT_EQ(RunUntilDone(10), 3);

  g.useWin = 0;
  devices.QueueWindowEvent(kEventClose);
  EXPECT_EQ(RunUntilDone(10), 10) << "full screen does not poll window events";
}

TEST_F(Loop, ACloseRequestSeenByThePresentEndsTheLoopInFullScreen) {
  EXPECT_EQ(RunUntilDone(4), 4);
  devices.closeRequested = true;
  EXPECT_EQ(RunUntilDone(10), 1);
}

TEST(Program, AStartUpFailureEndsBeforeAnyFrameAndLeavesTheSettingsFileAlone) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("qx_program_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const std::string old = "[Settings]\r\nuseKeys = 1\r\nuseWin = 1\r\nhiScore = 77\r\n; mine\r\n";
  { std::ofstream(dir / "Quendrix.ini", std::ios::binary) << old; }

  HeadlessDevices devices;
  devices.QueueOsEvent({OsEvent::Type::KeyDown, keys::kSpace});
  devices.QueueOsEvent({OsEvent::Type::KeyUp, keys::kSpace});  // Start Game has the focus
  devices.failing = {"StartJoystickInput"};
  NullTextPainter text;
  EXPECT_EQ(RunProgram(devices, text, dir.string() + "/"), kExitStartFailed);

  ASSERT_EQ(devices.messages.size(), 1u);
  EXPECT_EQ(devices.messages[0], "Failed to Initialize Joystick");
  EXPECT_EQ(devices.framesPresented, 0);
  {
    // Closed before the folder goes: Windows keeps an open file from being removed.
    std::ifstream in(dir / "Quendrix.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  }
  std::filesystem::remove_all(dir);
}

// The program from the options window on, with Space (Start Game) answered, on headless
// devices that hold Space down during play (a shot from the start position meets the
// bottom row in frame 63), have Escape seen released in frame `escapeReleased` (down in
// the frame before), and keep a fingerprint of every tenth presented picture.
class PlayedDevices : public HeadlessDevices {
 public:
  explicit PlayedDevices(int escapeReleased) : escapeReleased_(escapeReleased) {
    SetPaced(false);
    QueueOsEvent({OsEvent::Type::KeyDown, keys::kSpace});
    QueueOsEvent({OsEvent::Type::KeyUp, keys::kSpace});
    SetKey(keys::kSpace, true);
  }
  std::vector<std::uint64_t> pictures;

  void PresentFrame(BackBuffer& screen) override {
    HeadlessDevices::PresentFrame(screen);
    if (framesPresented % 10 == 0) {
      std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
      for (std::uint8_t byte : screen.pixels()) hash = (hash ^ byte) * 1099511628211ull;
      pictures.push_back(hash);
    }
    // A key set now is in the next frame's sample.
    SetKey(keys::kEscape, framesPresented == escapeReleased_ - 2);
  }

 private:
  int escapeReleased_;
};

std::string RunPlayed(PlayedDevices& devices, std::uint32_t (*tick)()) {
  TempDir t("qx-program");
  NullTextPainter text;
  EXPECT_EQ(RunProgram(devices, text, t.dir(), nullptr, tick), 0);
  return ReadBytes(t.file());
}

// The random draws are seeded from the clock: two runs started at different ticks drop
// different bombs and send different ships, while two at the same tick play alike.
TEST(Program, RunsStartedAtDifferentTicksDrawDifferentGames) {
  constexpr int kFrames = 1500;
  PlayedDevices first(kFrames), again(kFrames), later(kFrames);
  RunPlayed(first, [] { return std::uint32_t{4242}; });
  RunPlayed(again, [] { return std::uint32_t{4242}; });
  RunPlayed(later, [] { return std::uint32_t{987654}; });
  ASSERT_EQ(first.framesPresented, kFrames);
  EXPECT_EQ(first.pictures, again.pictures);
  EXPECT_NE(first.pictures, later.pictures);
}

// Points made in the frame in which Escape is released reach the settings file.
TEST(Program, AKillInTheEscapeFrameIsKeptInTheSettings) {
  constexpr int kKillFrame = 63;
  struct Case {
    int escapeReleased;
    const char* hiScore;
  };
  for (const Case c : {Case{kKillFrame - 1, "0"}, Case{kKillFrame, "10"}, Case{kKillFrame + 1, "10"}}) {
    SCOPED_TRACE(c.escapeReleased);
    PlayedDevices devices(c.escapeReleased);
    const std::string file = RunPlayed(devices, [] { return std::uint32_t{4242}; });
    EXPECT_EQ(devices.framesPresented, c.escapeReleased);
    EXPECT_EQ(file, std::string("[Settings]\r\nuseKeys = 0\r\nuseAudio = 1\r\nuseWin = 0\r\nhiScore = ") +
                        c.hiScore + "\r\n");
  }
}

// What the page shows at the end: the last score and the best score, once play ran; and
// the exit code a launcher sees.
TEST(Program, TheOutcomeIsTheLastScoreAndTheBestScoreOnceThereWasPlay) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("qx_outcome_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  struct Case {
    const char* what;
    const char* failing;  // a start-up step that fails, or none
    RunOutcome outcome;
    int exitCode;
  };
  const Case kCases[] = {
      {"play ended by a close request", nullptr, {true, 0, 77}, kExitDone},
      {"a start-up failure", "StartJoystickInput", {}, kExitStartFailed},
      {"no full screen at all", "OpenFullDisplay", {}, kExitStartFailed},
      {"no options window: no display", "CreateAppWindow 0 Quendrix", {}, kExitNoDisplay},
  };
  for (const Case& c : kCases) {
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "Quendrix.ini", std::ios::binary) << "[Settings]\r\nuseKeys = 1\r\nuseAudio = 0\r\nhiScore = 77\r\n"; }
    HeadlessDevices devices;
    devices.SetPaced(false);
    devices.QueueOsEvent({OsEvent::Type::KeyDown, keys::kSpace});
    devices.QueueOsEvent({OsEvent::Type::KeyUp, keys::kSpace});
    if (c.failing != nullptr) devices.failing = {c.failing};
    devices.closeRequested = true;
    NullTextPainter text;
    RunOutcome got{true, -1, -1};  // whatever the caller's variable held before
    EXPECT_EQ(RunProgram(devices, text, dir.string() + "/", &got), c.exitCode) << c.what;
    EXPECT_EQ(got, c.outcome) << c.what;
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
