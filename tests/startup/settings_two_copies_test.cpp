// The settings file as players really meet it: two copies of the game at once, a file
// that another program holds at the start of a run, a save in progress in another PID
// namespace (a container beside the host) or one that writes slowly. Whatever the order
// of events, the best score survives and no save of another copy is spoilt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "game/game_state.h"
#include "ordinary_user.h"
#include "platform/headless/headless_devices.h"
#include "platform/keyboard.h"
#include "platform/os/file_system.h"
#include "platform/text_painter.h"
#include "startup/settings_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string File(int useWin, int hiScore) {
  return "[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = " + std::to_string(useWin) +
         "\r\nhiScore = " + std::to_string(hiScore) + "\r\n";
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::int32_t BestScoreIn(const std::string& dir) {
  GameState g;
  ReadSettingsAtStart(g, dir);
  return g.hiScore;
}

// One whole run of the program on headless devices: Start Game, one frame with Escape
// held, and `duringPlay` at that frame (another copy ending, the file unlocked).
int WholeRun(const std::string& dir, const std::function<void()>& duringPlay) {
  class OneFrame : public HeadlessDevices {
   public:
    std::function<void()> atFrame;
    void PresentFrame(BackBuffer& screen) override {
      HeadlessDevices::PresentFrame(screen);
      if (atFrame) atFrame();
      atFrame = nullptr;
      SetKey(keys::kEscape, false);
    }
  } devices;
  devices.atFrame = duringPlay;
  for (const OsEvent::Type type : {OsEvent::Type::KeyDown, OsEvent::Type::KeyUp}) {
    OsEvent e;
    e.type = type;
    e.key = keys::kSpace;  // Start Game has the focus
    devices.QueueOsEvent(e);
  }
  devices.SetKey(keys::kEscape, true);
  NullTextPainter text;
  return RunProgram(devices, text, SettingsLocation(dir));
}

}  // namespace

// Two copies: this one started, another ended meanwhile and saved its best score; then
// this one ends. Either order of best scores: the higher survives, and the options are
// those of the copy that ended last.
TEST(SettingsTwoCopies, TheHigherBestScoreSurvivesWhicheverCopyEndsLast) {
  const struct {
    const char* name;
    int atStart;
    int otherCopySaved;
    int expected;
  } cases[] = {
      {"the other copy's better score, this one ends last", 10, 80, 80},
      {"this copy's better score, the other one ends first", 90, 80, 90},
      {"equal", 55, 55, 55},
  };
  for (const auto& c : cases) {
    TempDir t;
    WriteBytes(t.file(), File(1, c.atStart));
    ASSERT_EQ(WholeRun(t.dir(), [&] { WriteBytes(t.file(), File(0, c.otherCopySaved)); }), 0)
        << c.name;
    EXPECT_EQ(ReadBytes(t.file()), File(1, c.expected)) << c.name;
    EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName}) << c.name;
  }
}

// A file that another program held at the start of the run (a backup, a virus scanner,
// a sync tool; here: a mode that keeps the player out) and lets go during play: the run
// played with the defaults, so its end must not write them over the file.
TEST(SettingsTwoCopies, AFileRefusedAtStartIsNotReplacedWhenItCanBeReadAtTheEnd) {
  if (const std::string why = ordinary_user::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  TempDir t;
  ordinary_user::GiveToOrdinaryUser(t.path());
  WriteBytes(t.file(), File(1, 4321));
  ordinary_user::GiveToOrdinaryUser(t.file());
  fs::permissions(t.file(), fs::perms::none);
  const int code = ordinary_user::Run([&] {
    return WholeRun(t.dir(), [&] {
      fs::permissions(t.file(), fs::perms::owner_read | fs::perms::owner_write);
    });
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(t.file()), File(1, 4321));
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName});
}

namespace {
// Runs `body` in `count` processes at once, each told its number; true when all return 0.
bool InProcesses(int count, const std::function<int(int)>& body) {
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child == 0) _exit(body(i) & 0xFF);
    children.push_back(child);
  }
  bool ok = true;
  for (const pid_t child : children) {
    int status = 0;
    ok = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  return ok;
}
}  // namespace

// Copies that end at the same moment, many times over: every save reads and writes under
// the folder's save lock, so no best score is lost between another's read and write.
TEST(SettingsTwoCopies, CopiesSavingAtOnceNeverLoseTheBestScore) {
  constexpr int kCopies = 4;
  constexpr int kSavesEach = 150;
  TempDir t;
  WriteBytes(t.file(), File(0, 0));
  // Each copy saves rising scores of its own: copy i's scores are i, i + kCopies, ...
  ASSERT_TRUE(InProcesses(kCopies, [&](int copy) {
    for (int n = 0; n < kSavesEach; ++n) {
      GameState g;
      ReadSettingsAtStart(g, t.dir());
      g.hiScore = copy + n * kCopies;  // usually lower than what another copy saved
      SaveSettingsAtEnd(g, t.dir());
    }
    return 0;
  }));
  EXPECT_EQ(BestScoreIn(t.dir()), kCopies - 1 + (kSavesEach - 1) * kCopies);
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName});
}

namespace {
// A save of the test's own process, begun and held open until Finish.
struct SaveInProgress {
  ReplacementFile file;
  bool begun = false;
  explicit SaveInProgress(const std::string& dir) {
    begun = file.Begin(dir, kSettingsFileName) && file.Write(File(1, 777));
  }
  bool Finish() { return file.Commit(); }
};

// Temporaries of the settings file in `dir`.
int Temporaries(const fs::path& dir) {
  int n = 0;
  for (const auto& name : Entries(dir)) n += name.rfind(std::string(".") + kSettingsFileName, 0) == 0;
  return n;
}
}  // namespace

// A copy in a container (another PID namespace, where this process's id means nothing)
// saves while this one is half-way through its own save: its clean-up of leftovers must
// not take this save's temporary for one.
TEST(SettingsTwoCopies, ASaveInAnotherPidNamespaceLeavesThisOnesTemporary) {
  if (geteuid() != 0) GTEST_SKIP() << "a new PID namespace needs root here";
  TempDir t;
  WriteBytes(t.file(), File(0, 5));
  SaveInProgress mine(t.dir());
  ASSERT_TRUE(mine.begun);
  ASSERT_EQ(Temporaries(t.path()), 1);
  const pid_t outer = fork();
  if (outer == 0) {
    if (unshare(CLONE_NEWPID) != 0) _exit(99);
    // The first child in the new namespace is its process 1: it sees none of the host's.
    const pid_t inner = fork();
    if (inner == 0) {
      if (getpid() != 1) _exit(98);
      GameState g;
      g.hiScore = 3;
      WriteSettingsAtEnd(g, t.dir());
      _exit(0);
    }
    int status = 0;
    waitpid(inner, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 97);
  }
  int status = 0;
  ASSERT_EQ(waitpid(outer, &status, 0), outer);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "no new PID namespace can be made here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Temporaries(t.path()), 1) << "the save in progress lost its temporary";
  EXPECT_TRUE(mine.Finish());
  EXPECT_EQ(ReadBytes(t.file()), File(1, 777));
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName});
}

// A copy whose save writes slowly (a loaded machine, a slow disk) while another copy
// saves over and over: the slow one's temporary is held the whole time and lands.
TEST(SettingsTwoCopies, ASlowSaveIsNeverTakenForALeftover) {
  TempDir t;
  WriteBytes(t.file(), File(0, 5));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t slow = fork();
  if (slow == 0) {
    ReplacementFile file;
    if (!file.Begin(t.dir(), kSettingsFileName)) _exit(2);
    const char began = 1;
    (void)!write(ready[1], &began, 1);
    const std::string text = File(1, 900);
    for (const char c : text) {
      if (!file.Write(std::string_view(&c, 1))) _exit(3);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    _exit(file.Commit() ? 0 : 4);
  }
  char began = 0;
  ASSERT_EQ(read(ready[0], &began, 1), 1);
  close(ready[0]);
  close(ready[1]);
  // The fast copy's saves wait for the slow one's save lock, then clean up before their
  // own: by then the slow one has landed, or it still holds its temporary.
  for (int n = 0; n < 3; ++n) {
    GameState g;
    g.hiScore = 10 + n;
    WriteSettingsAtEnd(g, t.dir());
  }
  int status = 0;
  ASSERT_EQ(waitpid(slow, &status, 0), slow);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the slow save failed";
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName});
}
