// The store against files and machines that work against it: unreadable, write-protected,
// huge, linked files, stale temporaries of a killed save, a file-size limit. Whatever
// happens, the old file (and a link to it) stays byte for byte with its mode, and no
// temporary is left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "ordinary_user.h"
#include "startup/settings_file.h"
#include "startup/settings_store.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kOldFile =
    "[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 1230\r\n";

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::perms Mode(const fs::path& p) { return fs::symlink_status(p).permissions() & fs::perms::mask; }

// A whole run as the game makes it: read at start, a new best score, written at the end.
// The exit code tells what was read: 0 the old file's values, 1 the defaults, 2 other.
int ReadThenSave(const std::string& dir) {
  GameState g;
  ReadSettingsAtStart(g, dir);
  const bool old = g.useWin == 1 && g.useAudio == 0 && g.hiScore == 1230;
  const bool defaults = g.useWin == 0 && g.useAudio == 1 && g.hiScore == 0;
  g.hiScore = 999999;
  WriteSettingsAtEnd(g, dir);
  return old ? 0 : defaults ? 1 : 2;
}

constexpr int kReadOld = 0;
constexpr int kReadDefaults = 1;

#define SKIP_WITHOUT_ORDINARY_USER()                                        \
  do {                                                                      \
    const std::string why = ordinary_user::Unavailable();                   \
    if (!why.empty()) GTEST_SKIP() << why;                                  \
  } while (false)

// A scratch folder that the ordinary user may use.
struct UserDir {
  TempDir t;
  UserDir() { ordinary_user::GiveToOrdinaryUser(t.path()); }
  fs::path file() const { return t.file(); }
  std::string dir() const { return t.dir(); }
  const fs::path& path() const { return t.path(); }
};

}  // namespace

// Files the player may not read or write: the run uses what it could read, and the old
// file is never replaced.
TEST(SettingsStoreFaults, FilesThePlayerMayNotTouchAreLeftAsTheyWere) {
  SKIP_WITHOUT_ORDINARY_USER();
  const struct {
    const char* name;
    fs::perms mode;
    int expectedRead;
  } cases[] = {
      {"unreadable (mode 000): defaults, never replaced", fs::perms::none, kReadDefaults},
      {"write-protected (mode 0444): read, the save skipped",
       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, kReadOld},
      {"write-only (mode 0200): defaults, never replaced", fs::perms::owner_write, kReadDefaults},
  };
  for (const auto& c : cases) {
    UserDir d;
    WriteBytes(d.file(), kOldFile);
    ordinary_user::GiveToOrdinaryUser(d.file());
    fs::permissions(d.file(), c.mode);
    EXPECT_EQ(ordinary_user::Run([&] { return ReadThenSave(d.dir()); }), c.expectedRead)
        << c.name;
    EXPECT_EQ(Mode(d.file()), c.mode) << c.name;
    fs::permissions(d.file(), fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(d.file()), kOldFile) << c.name;
    EXPECT_EQ(Entries(d.path()), std::vector<std::string>{kSettingsFileName}) << c.name;
  }
}

// A file that is not ours to replace even as root: a pipe or a directory under the name.
TEST(SettingsStoreFaults, WhatIsNoRegularFileIsNeverReplaced) {
  TempDir t;
  ASSERT_EQ(mkfifo(t.file().c_str(), 0640), 0);
  EXPECT_EQ(ReadThenSave(t.dir()), kReadDefaults);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(t.file())));
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName});
}

// The whole text counts, however long: the group may stand anywhere in it.
TEST(SettingsStoreFaults, GroupFarIntoALargeFileIsRead) {
  TempDir t;
  std::string text;
  const std::string filler = "; " + std::string(100, 'x') + "\r\n";
  while (text.size() < (3u << 20)) text += filler;  // three MiB of comments first
  text += "[Other]\r\nhiScore = 5\r\n[Settings]\r\nuseWin = 1\r\nuseAudio = 0\r\n";
  text += std::string(2u << 20, ' ') + "\r\nhiScore = 1230\r\n[Later]\r\nuseKeys = 1\r\n";
  WriteBytes(t.file(), text);
  GameState g;
  ReadSettingsAtStart(g, t.dir());
  EXPECT_EQ(g.useWin, 1);
  EXPECT_EQ(g.useAudio, 0);
  EXPECT_EQ(g.hiScore, 1230) << "a key after two MiB of spaces in its group";
  EXPECT_EQ(g.useKeys, 0) << "a key of a later group";
  // The rewrite keeps what was read.
  WriteSettingsAtEnd(g, t.dir());
  EXPECT_EQ(ReadBytes(t.file()),
            "[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 1230\r\n");
}

// A line of any length is one line: its key, the spaces around "=" and the number's
// leading zeros may each run past any buffer.
TEST(SettingsStoreFaults, LongLinesReadAsShortOnes) {
  const std::string wide(300000, ' ');
  const std::string zeros(300000, '0');
  const struct {
    const char* name;
    std::string text;
    std::int32_t expected;
  } cases[] = {
      {"spaces before the key", "[Settings]\n" + wide + "hiScore = 12\n", 12},
      {"spaces before the =", "[Settings]\nhiScore" + wide + "= 12\n", 12},
      {"spaces after the =", "[Settings]\nhiScore =" + wide + "12\n", 12},
      {"leading zeros", "[Settings]\nhiScore = " + zeros + "12\n", 12},
      {"long comment holding a key", "[Settings]\n;" + wide + "hiScore = 5\nhiScore = 12\n", 12},
      {"long key that begins with the key", "[Settings]\nhiScore" + zeros + " = 5\nhiScore = 12\n",
       12},
      {"long header name", "[Settings" + zeros + "]\nhiScore = 5\n[Settings]\nhiScore = 12\n", 12},
      {"long text after the header", "[Settings]" + wide + "x\nhiScore = 12\n", 12},
      {"long text after the number", "[Settings]\nhiScore = 12" + wide + "7\n", 12},
      {"CR after LF at the end of a long line", "[Settings]" + wide + "\n\rhiScore = 12\n", 12},
  };
  TempDir t;
  for (const auto& c : cases) {
    WriteBytes(t.file(), c.text);
    SettingsStore store(t.dir());
    ASSERT_EQ(store.OpenSettings(kSettingsFileName), 1) << c.name;
    EXPECT_EQ(store.SelectGroup("Settings"), 1) << c.name;
    EXPECT_EQ(store.ReadSetting("hiScore", -1), c.expected) << c.name;
  }
}

// A 2 GB file that is one hole after its first lines: the zero bytes end the text.
TEST(SettingsStoreFaults, HugeSparseFileReadsItsFirstLines) {
  TempDir t;
  WriteBytes(t.file(), "[Settings]\r\nhiScore = 77\r\n");
  fs::resize_file(t.file(), 2ull << 30);
  GameState g;
  ReadSettingsAtStart(g, t.dir());
  EXPECT_EQ(g.hiScore, 77);
}

namespace {
// A process that no longer runs: a child that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// Another process that holds `path` open and locked, as a save in progress holds its
// temporary, until the object goes.
class HeldByAnotherProcess {
 public:
  explicit HeldByAnotherProcess(const fs::path& path) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      const int fd = open(path.c_str(), O_RDWR);
      const char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? 1 : 0;
      (void)!write(ready[1], &ok, 1);
      char go = 0;
      (void)!read(release_[0], &go, 1);
      _exit(0);
    }
    char ok = 0;
    held_ = read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
    close(ready[1]);
  }
  ~HeldByAnotherProcess() {
    const char go = 1;
    (void)!write(release_[1], &go, 1);
    int status = 0;
    if (child_ > 0) waitpid(child_, &status, 0);
    close(release_[0]);
    close(release_[1]);
  }
  bool held() const { return held_; }

 private:
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool held_ = false;
};
}  // namespace

// A save killed half-way leaves its temporary; the next save removes such leftovers of
// the game (its own name pattern, held by no process) and nothing else. The process id in
// the name does not decide: a live one may be another namespace's, or a reused one.
TEST(SettingsStoreFaults, NextSaveRemovesStaleTemporariesOnly) {
  TempDir t;
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(getppid());
  const std::vector<std::string> stale = {
      ".Quendrix.ini." + dead + ".123456.tmp",
      ".Quendrix.ini." + dead + ".7.tmp",
      ".Quendrix.ini." + alive + ".6.tmp",  // a running process's id, but held by none
  };
  const std::string held = ".Quendrix.ini." + alive + ".5.tmp";  // a save going on elsewhere
  const std::vector<std::string> kept = {
      held,
      ".Quendrix.ini." + dead + ".tmp",
      ".Quendrix.ini." + dead + ".x.tmp",
      ".Quendrix.ini." + dead + ".7.tmp.old",
      "Quendrix.ini." + dead + ".7.tmp",
      ".Other.ini." + dead + ".7.tmp",
      "notes.txt",
  };
  for (const auto& n : stale) WriteBytes(t.path() / n, "half a save");
  for (const auto& n : kept) WriteBytes(t.path() / n, "keep");
  // Of the same pattern but no file of ours: a folder, and (as root) another user's file.
  fs::create_directory(t.path() / (".Quendrix.ini." + dead + ".8.tmp"));
  const std::string foreign = ".Quendrix.ini." + dead + ".9.tmp";
  if (geteuid() == 0 && ordinary_user::Unavailable().empty()) {
    WriteBytes(t.path() / foreign, "not ours");
    ordinary_user::GiveToOrdinaryUser(t.path() / foreign);
  }
  TempDir elsewhere;
  WriteBytes(elsewhere.path() / stale[0], "another folder");

  GameState g;
  g.hiScore = 5;
  {
    HeldByAnotherProcess saving(t.path() / held);
    ASSERT_TRUE(saving.held());
    WriteSettingsAtEnd(g, t.dir());
  }

  for (const auto& n : stale) EXPECT_FALSE(fs::exists(t.path() / n)) << n;
  for (const auto& n : kept) EXPECT_EQ(ReadBytes(t.path() / n), "keep") << n;
  EXPECT_TRUE(fs::is_directory(t.path() / (".Quendrix.ini." + dead + ".8.tmp")));
  if (geteuid() == 0 && ordinary_user::Unavailable().empty()) {
    EXPECT_EQ(ReadBytes(t.path() / foreign), "not ours");
  }
  EXPECT_EQ(ReadBytes(elsewhere.path() / stale[0]), "another folder");
  GameState back;
  ReadSettingsAtStart(back, t.dir());
  EXPECT_EQ(back.hiScore, 5);
}

// A file-size limit (ulimit -f) with the default signal action: the game is not killed
// by SIGXFSZ; the save fails like any failed write.
TEST(SettingsStoreFaults, FileSizeLimitFailsTheSaveWithoutKillingTheGame) {
  TempDir t;
  WriteBytes(t.file(), kOldFile);
  fs::permissions(t.file(), fs::perms::owner_read | fs::perms::owner_write);
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 20;  // the temporary is made, its second line goes past the limit
    setrlimit(RLIMIT_FSIZE, &limit);
    GameState g;
    g.hiScore = 999999;
    WriteSettingsAtEnd(g, t.dir());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : "");
  EXPECT_EQ(ReadBytes(t.file()), kOldFile);
  EXPECT_EQ(Mode(t.file()), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName});
}

// A new file takes only the read and write bits of the one it replaces: a settings file
// made from a link to a program must not become a set-user-id program.
TEST(SettingsStoreFaults, NewFileTakesOnlyTheOldOnesReadAndWriteBits) {
  TempDir t;
  WriteBytes(t.file(), kOldFile);
  fs::permissions(t.file(), fs::perms::set_uid | fs::perms::owner_all | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_exec);
  GameState g;
  WriteSettingsAtEnd(g, t.dir());
  EXPECT_EQ(Mode(t.file()), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A Quendrix.ini that is a symbolic link stays one: the file it leads to is replaced in
// its own folder, atomically, with the link (or a chain of links, or a relative one)
// untouched.
TEST(SettingsStoreFaults, LinkStaysALinkAndItsTargetIsReplaced) {
  const struct {
    const char* name;
    const char* link;   // what the game's Quendrix.ini points to
    const char* chain;  // when set, that path is itself a link to "real/Quendrix-real.ini"
  } cases[] = {
      {"absolute link", nullptr, nullptr},
      {"relative link", "../real/Quendrix-real.ini", nullptr},
      {"chain of links", "../real/middle.ini", "Quendrix-real.ini"},
  };
  for (const auto& c : cases) {
    TempDir t;
    const fs::path game = t.path() / "game";
    const fs::path real = t.path() / "real";
    fs::create_directories(game);
    fs::create_directories(real);
    const fs::path target = real / "Quendrix-real.ini";
    WriteBytes(target, kOldFile);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string linkText = c.link != nullptr ? c.link : target.string();
    fs::create_symlink(linkText, game / kSettingsFileName);
    if (c.chain != nullptr) fs::create_symlink(c.chain, real / "middle.ini");

    EXPECT_EQ(ReadThenSave(game.string() + "/"), kReadOld) << c.name;

    EXPECT_TRUE(fs::is_symlink(game / kSettingsFileName)) << c.name;
    EXPECT_EQ(fs::read_symlink(game / kSettingsFileName).string(), linkText) << c.name;
    if (c.chain != nullptr) {
      EXPECT_TRUE(fs::is_symlink(real / "middle.ini")) << c.name;
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.name;
    GameState back;
    ReadSettingsAtStart(back, game.string() + "/");
    EXPECT_EQ(back.hiScore, 999999) << c.name;
    EXPECT_EQ(Mode(target), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << c.name;
    EXPECT_EQ(Entries(game), std::vector<std::string>{kSettingsFileName}) << c.name;
    std::vector<std::string> expected{"Quendrix-real.ini"};
    if (c.chain != nullptr) expected.push_back("middle.ini");
    EXPECT_EQ(Entries(real), expected) << c.name;
  }
}

// A link into a folder the player cannot write: the save is skipped, link and file stay.
TEST(SettingsStoreFaults, LinkIntoAFolderThatCannotBeWrittenSkipsTheSave) {
  SKIP_WITHOUT_ORDINARY_USER();
  UserDir game;
  TempDir real;  // stays the test's own: closed to writing for the ordinary user
  fs::permissions(real.path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  const fs::path target = real.path() / "Quendrix.ini";
  WriteBytes(target, kOldFile);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read |
                              fs::perms::others_write);
  fs::create_symlink(target, game.file());
  EXPECT_EQ(ordinary_user::Run([&] { return ReadThenSave(game.dir()); }), kReadOld);
  EXPECT_TRUE(fs::is_symlink(game.file()));
  EXPECT_EQ(fs::read_symlink(game.file()), target);
  EXPECT_EQ(ReadBytes(target), kOldFile);
  EXPECT_EQ(Entries(real.path()), std::vector<std::string>{"Quendrix.ini"});
  EXPECT_EQ(Entries(game.path()), std::vector<std::string>{kSettingsFileName});
}

// Links that lead nowhere: a loop is never followed for ever and nothing is written; a
// dangling link gets its file made where it points.
TEST(SettingsStoreFaults, LinkLoopsAndDanglingLinks) {
  TempDir t;
  fs::create_symlink("loop-b", t.path() / kSettingsFileName);
  fs::create_symlink(kSettingsFileName, t.path() / "loop-b");
  EXPECT_EQ(ReadThenSave(t.dir()), kReadDefaults);
  EXPECT_TRUE(fs::is_symlink(t.path() / kSettingsFileName));
  EXPECT_EQ(Entries(t.path()), (std::vector<std::string>{kSettingsFileName, "loop-b"}));

  TempDir d;
  fs::create_directory(d.path() / "saves");
  fs::create_symlink("saves/mine.ini", d.path() / kSettingsFileName);
  EXPECT_EQ(ReadThenSave(d.dir()), kReadDefaults);
  EXPECT_TRUE(fs::is_symlink(d.path() / kSettingsFileName));
  EXPECT_EQ(Entries(d.path() / "saves"), std::vector<std::string>{"mine.ini"});
  GameState back;
  ReadSettingsAtStart(back, d.dir());
  EXPECT_EQ(back.hiScore, 999999);
}

namespace {
// What ReadSettingsAtStart said on stderr, and what it found.
struct StartRead {
  SettingsAtStart found;
  std::string said;
};
StartRead ReadAtStartCapturing(const std::string& dir) {
  testing::internal::CaptureStderr();
  GameState g;
  const SettingsAtStart found = ReadSettingsAtStart(g, dir);
  return {found, testing::internal::GetCapturedStderr()};
}
constexpr int kSaidRefused = 1;
constexpr int kSaidNothing = 0;
}  // namespace

// Something under the name that cannot be read is said on stderr and set apart from no
// file at all, so that the end of the run leaves it alone; a missing file, or a link to
// one, is the quiet first run.
TEST(SettingsStoreFaults, AFileThatCannotBeReadIsSaidAndToldFromNoFile) {
  SKIP_WITHOUT_ORDINARY_USER();
  const struct {
    const char* name;
    std::function<void(const UserDir&)> make;
    int said;
  } cases[] = {
      {"no file", [](const UserDir&) {}, kSaidNothing},
      {"a link that leads nowhere",
       [](const UserDir& d) { fs::create_symlink("gone.ini", d.file()); }, kSaidNothing},
      {"mode 000",
       [](const UserDir& d) {
         WriteBytes(d.file(), kOldFile);
         ordinary_user::GiveToOrdinaryUser(d.file());
         fs::permissions(d.file(), fs::perms::none);
       },
       kSaidRefused},
      {"a folder under the name", [](const UserDir& d) { fs::create_directory(d.file()); },
       kSaidRefused},
      {"a pipe under the name", [](const UserDir& d) { mkfifo(d.file().c_str(), 0666); },
       kSaidRefused},
  };
  for (const auto& c : cases) {
    UserDir d;
    c.make(d);
    const int result = ordinary_user::Run([&] {
      const StartRead r = ReadAtStartCapturing(d.dir());
      const bool refused = r.found == SettingsAtStart::Refused;
      const bool said = r.said.find("could not be read") != std::string::npos &&
                        r.said.find(d.file().string()) != std::string::npos;
      if (refused != said) return 2;
      return refused ? kSaidRefused : r.said.empty() ? kSaidNothing : 3;
    });
    EXPECT_EQ(result, c.said) << c.name;
  }
}

// A Quendrix.ini that is a link, in a sticky folder that anyone may write, is followed
// only as the system's rule for protected links would follow it; a save refused for it
// says why and leaves both the link and what it leads to. The game is run by root, the
// strongest case: root may write any file a planted link could name.
TEST(SettingsStoreFaults, LinksPlantedByAnotherUserInAStickyFolderAreNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant a link as another user";
  SKIP_WITHOUT_ORDINARY_USER();
  const fs::perms sticky = fs::perms::all | fs::perms::sticky_bit;
  const struct {
    const char* name;
    fs::perms folderMode;
    bool linkOfOrdinaryUser;
    bool folderOfOrdinaryUser;
    bool followed;
  } cases[] = {
      {"another user's link in a sticky folder anyone may write", sticky, true, false, false},
      {"root's own link there", sticky, false, false, true},
      {"the folder owner's link there", sticky, true, true, true},
      {"another user's link in a folder anyone may write, not sticky", fs::perms::all, true,
       false, true},
  };
  for (const auto& c : cases) {
    TempDir shared;
    TempDir mine;
    const fs::path target = mine.path() / "secret";
    WriteBytes(target, "root's own file\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    if (c.folderOfOrdinaryUser) ordinary_user::GiveToOrdinaryUser(shared.path());
    fs::permissions(shared.path(), c.folderMode);
    fs::create_symlink(target, shared.file());
    if (c.linkOfOrdinaryUser) ordinary_user::GiveToOrdinaryUser(shared.file());

    GameState g;
    g.useAudio = 1;
    g.hiScore = 4321;
    testing::internal::CaptureStderr();
    WriteSettingsAtEnd(g, shared.dir());
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(fs::is_symlink(shared.file())) << c.name;
    EXPECT_EQ(fs::read_symlink(shared.file()), target) << c.name;
    if (c.followed) {
      EXPECT_EQ(ReadBytes(target),
                "[Settings]\r\nuseKeys = 0\r\nuseAudio = 1\r\nuseWin = 0\r\nhiScore = 4321\r\n")
          << c.name;
      EXPECT_EQ(said, "") << c.name;
    } else {
      EXPECT_EQ(ReadBytes(target), "root's own file\n") << c.name;
      EXPECT_NE(said.find("not saved"), std::string::npos) << c.name << ": " << said;
      EXPECT_NE(said.find(shared.file().string()), std::string::npos) << c.name << ": " << said;
    }
    EXPECT_EQ(Mode(target), fs::perms::owner_read | fs::perms::owner_write) << c.name;
    EXPECT_EQ(Entries(shared.path()), std::vector<std::string>{kSettingsFileName}) << c.name;
  }
}
