// Where the settings are read and written: writable folders, the per-user file, the better of
// two files.
#include "temp_dir.h"
#include "startup/settings_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "ordinary_user.h"
#include "startup/settings_file.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory under the system's temporary folder, removed with everything in it.

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// A place where the executable's directory cannot take files even for root: the
// "directory" is an ordinary file.
std::string UnwritableDirUnder(const TempDir& t) {
  const fs::path blocker = t.path() / "bin";
  std::ofstream(blocker) << "not a directory";
  return blocker.string() + "/";
}

}  // namespace

TEST(CanCreateFilesIn, TellsWritableFromUnusableAndLeavesNothingBehind) {
  TempDir t;
  EXPECT_TRUE(CanCreateFilesIn(t.dir()));
  EXPECT_TRUE(CanCreateFilesIn(t.path().string()));  // without the trailing '/'
  EXPECT_TRUE(Entries(t.path()).empty()) << "the probe file was left behind";

  EXPECT_FALSE(CanCreateFilesIn(UnwritableDirUnder(t)));
  EXPECT_FALSE(CanCreateFilesIn((t.path() / "missing").string()));
  EXPECT_FALSE(CanCreateFilesIn(""));
}

// Root writes through permission bits, which is exactly why the check makes a real file;
// the player does not.
TEST(CanCreateFilesIn, ReadOnlyDirectoryForOrdinaryUsers) {
  if (const std::string why = ordinary_user::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  TempDir t;
  ordinary_user::GiveToOrdinaryUser(t.path());
  fs::permissions(t.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(ordinary_user::Run([&] { return CanCreateFilesIn(t.dir()) ? 1 : 0; }), 0);
  fs::permissions(t.path(), fs::perms::owner_all);
  EXPECT_EQ(ordinary_user::Run([&] { return CanCreateFilesIn(t.dir()) ? 1 : 0; }), 1);
  EXPECT_TRUE(Entries(t.path()).empty());
}

TEST(ChooseSettingsLocation, ReadsAndWritesWhereTheRulesSay) {
  const std::string user = "/home/p/.local/share/Quendrix/";
  using S = SettingsFileSummary;
  const S none{};
  const S locked{true, false, 0, 0};
  auto file = [](int hiScore, std::int64_t modified) { return S{true, true, hiScore, modified}; };
  struct Case {
    const char* name;
    std::string exeDir;
    bool exeWritable;
    std::string userDir;
    S exeFile;
    S userFile;
    std::string read;
    std::string write;
  };
  const Case cases[] = {
      {"writable executable folder, only its own file", "/opt/q/", true, user, file(10, 1), none,
       "/opt/q/", "/opt/q/"},
      {"writable executable folder, better per-user file from a run that could not write it",
       "/opt/q/", true, user, file(1230, 5), file(1500, 1), user, "/opt/q/"},
      {"writable executable folder, worse per-user file", "/opt/q/", true, user, file(1500, 1),
       file(1230, 5), "/opt/q/", "/opt/q/"},
      {"a tie: the newer file", "/opt/q/", true, user, file(700, 1), file(700, 2), user,
       "/opt/q/"},
      {"a tie, the written folder's newer", "/opt/q/", true, user, file(700, 3), file(700, 2),
       "/opt/q/", "/opt/q/"},
      {"writable executable folder, no file of its own yet", "/opt/q/", true, user, none,
       file(40, 1), user, "/opt/q/"},
      {"the written folder's file cannot be read: it is the one read, and left", "/opt/q/", true,
       user, locked, file(9000, 1), "/opt/q/", "/opt/q/"},
      {"the other folder's file cannot be read: not chosen", "/opt/q/", true, user, file(5, 1),
       locked, "/opt/q/", "/opt/q/"},
      {"read-only executable folder, no per-user file yet: the file beside the executable is "
       "read",
       "/usr/bin/", false, user, file(1230, 1), none, "/usr/bin/", user},
      {"read-only executable folder, per-user file exists", "/usr/bin/", false, user,
       file(1230, 9), file(1500, 1), user, user},
      {"read-only executable folder, its file better", "/usr/bin/", false, user, file(2000, 1),
       file(1500, 9), "/usr/bin/", user},
      {"no user folder to be had", "/usr/bin/", false, "", file(3, 1), none, "/usr/bin/",
       "/usr/bin/"},
      {"executable folder unknown", "", true, user, none, file(3, 1), user, user},
  };
  for (const Case& c : cases) {
    std::string checked;
    std::vector<std::string> looked;
    const SettingsLocation chosen = ChooseSettingsLocation(
        c.exeDir, [&] { return c.userDir; },
        [&](const std::string& d) {
          checked = d;
          return c.exeWritable;
        },
        [&](const std::string& d) {
          looked.push_back(d);
          return d == c.exeDir ? c.exeFile : d == c.userDir ? c.userFile : none;
        });
    EXPECT_EQ(chosen.read, c.read) << c.name;
    EXPECT_EQ(chosen.write, c.write) << c.name;
    if (!c.exeDir.empty()) {
      EXPECT_EQ(checked, c.exeDir) << c.name;
    }
    for (const std::string& d : looked) {
      EXPECT_TRUE(d == c.exeDir || d == c.userDir) << c.name << ": looked at " << d;
    }
  }
}

namespace {
struct Read {
  int useAudio, useWin, hiScore;
};

// One whole start and end of the game as far as the file goes: read, a new best score
// when it beats the old, written. What was read comes back.
Read StartAndEnd(const SettingsLocation& where, int score) {
  GameState g;
  ReadSettingsAtStart(g, where.read);
  const Read read{g.useAudio, g.useWin, g.hiScore};
  g.hiScore = std::max(g.hiScore, score);
  WriteSettingsAtEnd(g, where.write);
  return read;
}
std::int32_t BestScoreIn(const std::string& dir) {
  GameState g;
  ReadSettingsAtStart(g, dir);
  return g.hiScore;
}
Read StartAndEnd(const std::string& exeDir, const UserDirectorySource& user, int score) {
  return StartAndEnd(ChooseSettingsLocation(exeDir, user), score);
}
}  // namespace

// Two whole starts of an installed copy: the best score of the first comes back in the
// second, and nothing is ever written beside the executable.
TEST(ChooseSettingsLocation, InstalledCopyKeepsBestScoreInUserFolder) {
  TempDir root;
  TempDir user;
  const std::string exeDir = UnwritableDirUnder(root);
  auto userFolder = [&] { return user.dir(); };
  EXPECT_EQ(StartAndEnd(exeDir, userFolder, 4120).hiScore, 0);
  EXPECT_EQ(StartAndEnd(exeDir, userFolder, 0).hiScore, 4120);
  EXPECT_TRUE(fs::exists(user.path() / kSettingsFileName));
  EXPECT_EQ(Entries(root.path()), std::vector<std::string>{"bin"});
}

// The player's own file beside an executable whose folder they may no longer write: its
// options and best score carry over into the per-user file, which is read from then on;
// the file beside the executable is never written.
TEST(ChooseSettingsLocation, FileBesideAClosedExecutableFolderCarriesOver) {
  TempDir exe;
  TempDir user;
  const std::string beside = "[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 1230\r\n";
  WriteBytes(exe.file(), beside);
  auto closed = [](const std::string&) { return false; };
  auto userFolder = [&] { return user.dir(); };
  auto run = [&](int score) {
    return StartAndEnd(ChooseSettingsLocation(exe.dir(), userFolder, closed), score);
  };
  const Read first = run(900);
  EXPECT_EQ(first.hiScore, 1230);
  EXPECT_EQ(first.useWin, 1);
  EXPECT_EQ(first.useAudio, 0);
  EXPECT_EQ(ReadBytes(user.file()), beside) << "the per-user file takes over what was read";
  WriteBytes(user.file(), "[Settings]\r\nuseWin = 0\r\nhiScore = 2000\r\n");
  const Read second = run(0);
  EXPECT_EQ(second.hiScore, 2000) << "once it exists, the per-user file is the one read";
  EXPECT_EQ(second.useWin, 0);
  EXPECT_EQ(ReadBytes(exe.file()), beside);
  EXPECT_EQ(Entries(exe.path()), std::vector<std::string>{kSettingsFileName});
}

// A copy unpacked into a folder of its own goes on using the file beside it, and the
// user folder is left alone.
TEST(ChooseSettingsLocation, WritableExecutableDirectoryKeepsFileBesideIt) {
  TempDir exe;
  TempDir user;
  auto userFolder = [&] { return user.dir(); };
  StartAndEnd(exe.dir(), userFolder, 770);
  EXPECT_EQ(StartAndEnd(exe.dir(), userFolder, 0).hiScore, 770);
  EXPECT_EQ(Entries(exe.path()), std::vector<std::string>{kSettingsFileName});
  EXPECT_TRUE(Entries(user.path()).empty());
}

// One run could not write the executable's folder (a read-only mount, a full disk) and
// kept its new best score in the per-user file; the next run can write the folder again.
// That best score is read, and written beside the executable; the per-user file stays as
// it was. A later run then reads the folder's file, now the better one.
TEST(ChooseSettingsLocation, ABestScoreMadeInAFallbackRunIsNotLost) {
  TempDir exe;
  TempDir user;
  WriteBytes(exe.file(), "[Settings]\r\nuseWin = 1\r\nhiScore = 1230\r\n");
  auto userFolder = [&] { return user.dir(); };
  bool writable = false;
  auto folderWritable = [&](const std::string&) { return writable; };
  auto run = [&](int score) {
    return StartAndEnd(ChooseSettingsLocation(exe.dir(), userFolder, folderWritable), score);
  };
  EXPECT_EQ(run(1500).hiScore, 1230) << "the fallback run reads the folder's file";
  EXPECT_EQ(BestScoreIn(user.dir()), 1500);
  writable = true;
  const Read next = run(0);
  EXPECT_EQ(next.hiScore, 1500) << "the per-user file's better best score is read";
  EXPECT_EQ(next.useWin, 1) << "with the options the fallback run kept";
  EXPECT_EQ(BestScoreIn(exe.dir()), 1500) << "and written beside the executable";
  EXPECT_EQ(BestScoreIn(user.dir()), 1500);
  EXPECT_EQ(run(1700).hiScore, 1500);
  EXPECT_EQ(BestScoreIn(exe.dir()), 1700);
  EXPECT_EQ(BestScoreIn(user.dir()), 1500) << "the per-user file is left as it was";
  EXPECT_EQ(run(0).hiScore, 1700) << "the folder's file, now the better one, is read";
}

namespace {
// One save at the end through KeepSettingsAtEnd, with what it said on stderr.
struct Kept {
  SettingsSave save;
  std::string said;
};
Kept KeepCapturing(const GameState& g, const SettingsLocation& where) {
  testing::internal::CaptureStderr();
  const SettingsSave save = KeepSettingsAtEnd(g, where);
  return {save, testing::internal::GetCapturedStderr()};
}
bool Says(const std::string& said, const std::string& part) {
  return said.find(part) != std::string::npos;
}
}  // namespace

// A save the executable's folder cannot take goes to the per-user folder, and stderr says
// where and why; with no folder to take it, stderr says the best score cannot be kept.
// The next start reads the better file, so the best score comes back.
TEST(KeepSettingsAtEnd, ASaveThatFailsBesideTheGameGoesToThePerUserFolder) {
  TempDir exe;
  TempDir user;
  // Beside the game the name is a link into a folder that is not there: the folder itself
  // takes files, so the location check passes, and only the save fails.
  fs::create_symlink("gone/Quendrix.ini", exe.file());
  const SettingsLocation where = ChooseSettingsLocation(exe.dir(), [&] { return user.dir(); });
  ASSERT_EQ(where.write, exe.dir());
  ASSERT_EQ(where.fallback, user.dir());
  GameState g;
  ReadSettingsAtStart(g, where.read);
  g.hiScore = 4321;
  const Kept kept = KeepCapturing(g, where);
  EXPECT_TRUE(kept.save.saved);
  EXPECT_TRUE(Says(kept.said, exe.file().string())) << kept.said;
  EXPECT_TRUE(Says(kept.said, "saved in " + user.file().string())) << kept.said;
  EXPECT_TRUE(fs::is_symlink(exe.file()));
  EXPECT_EQ(BestScoreIn(user.dir()), 4321);
  // The next run reads the per-user file, the better one.
  const SettingsLocation next = ChooseSettingsLocation(exe.dir(), [&] { return user.dir(); });
  EXPECT_EQ(next.read, user.dir());
}

TEST(KeepSettingsAtEnd, NoFolderToTakeTheFileIsSaidWithTheReasons) {
  TempDir t;
  const std::string closed = UnwritableDirUnder(t);
  struct Case {
    const char* name;
    SettingsLocation where;
    std::vector<std::string> named;
  };
  SettingsLocation noUser(closed);
  noUser.noUserFolder = "no home folder";
  TempDir exe;
  fs::create_symlink("gone/Quendrix.ini", exe.file());
  SettingsLocation bothFail(exe.dir());
  bothFail.fallback = closed;
  const Case cases[] = {
      {"no per-user folder", noUser, {"best score cannot be kept", closed, "no home folder"}},
      {"the fallback fails too", bothFail,
       {"best score cannot be kept", exe.file().string(), closed + kSettingsFileName}},
  };
  for (const Case& c : cases) {
    GameState g;
    g.hiScore = 10;
    const Kept kept = KeepCapturing(g, c.where);
    EXPECT_FALSE(kept.save.saved) << c.name;
    for (const std::string& part : c.named) EXPECT_TRUE(Says(kept.said, part)) << c.name << ": " << kept.said;
  }
}

// A file the player may not write (write-protected, to keep it as it is) stays as it is:
// no other folder takes the save, and stderr says the best score cannot be kept.
TEST(KeepSettingsAtEnd, AFileThatMayNotBeWrittenIsNotSavedElsewhere) {
  if (const std::string why = ordinary_user::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  TempDir exe;
  TempDir user;
  ordinary_user::GiveToOrdinaryUser(exe.path());
  ordinary_user::GiveToOrdinaryUser(user.path());
  const std::string old = "[Settings]\r\nhiScore = 5\r\n";
  WriteBytes(exe.file(), old);
  ordinary_user::GiveToOrdinaryUser(exe.file());
  fs::permissions(exe.file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const int result = ordinary_user::Run([&] {
    SettingsLocation where(exe.dir());
    where.fallback = user.dir();
    GameState g;
    g.hiScore = 77;
    const Kept kept = KeepCapturing(g, where);
    return !kept.save.saved && Says(kept.said, "best score cannot be kept") &&
                   Says(kept.said, exe.file().string())
               ? 0
               : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(exe.file()), old);
  EXPECT_FALSE(fs::exists(user.file()));
}
