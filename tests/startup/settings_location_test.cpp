#include "temp_dir.h"
#include "startup/settings_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_state.h"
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

TEST(CanCreateFilesIn, ReadOnlyDirectoryForOrdinaryUsers) {
  // Root writes through permission bits, which is exactly why the check makes a real file.
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir t;
  fs::permissions(t.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(CanCreateFilesIn(t.dir()));
}

TEST(ChooseSettingsDirectory, PicksOneDirectoryAndAsksForTheUserFolderOnlyWhenNeeded) {
  struct Case {
    const char* name;
    std::string exeDir;
    bool exeWritable;
    std::string userDir;
    std::string expected;
    bool userAsked;
  };
  const Case cases[] = {
      {"writable executable directory", "/opt/q/", true, "/home/p/.local/share/Quendrix/",
       "/opt/q/", false},
      {"read-only executable directory", "/usr/bin/", false, "/home/p/.local/share/Quendrix/",
       "/home/p/.local/share/Quendrix/", true},
      {"no user folder to be had", "/usr/bin/", false, "", "/usr/bin/", true},
      {"executable directory unknown", "", true, "/home/p/.local/share/Quendrix/",
       "/home/p/.local/share/Quendrix/", true},
  };
  for (const Case& c : cases) {
    bool asked = false;
    std::string checked;
    const std::string chosen = ChooseSettingsDirectory(
        c.exeDir,
        [&] {
          asked = true;
          return c.userDir;
        },
        [&](const std::string& d) {
          checked = d;
          return c.exeWritable;
        });
    EXPECT_EQ(chosen, c.expected) << c.name;
    EXPECT_EQ(asked, c.userAsked) << c.name;
    if (!c.exeDir.empty()) {
      EXPECT_EQ(checked, c.exeDir) << c.name;
    }
  }
}

// Two whole starts of an installed copy: the best score of the first comes back in the
// second, and nothing is ever written beside the executable.
TEST(ChooseSettingsDirectory, InstalledCopyKeepsBestScoreInUserFolder) {
  TempDir root;
  TempDir user;
  const std::string exeDir = UnwritableDirUnder(root);
  auto userFolder = [&] { return user.dir(); };

  {
    const std::string dir = ChooseSettingsDirectory(exeDir, userFolder);
    ASSERT_EQ(dir, user.dir());
    GameState g;
    ReadSettingsAtStart(g, dir);
    EXPECT_EQ(g.hiScore, 0);
    g.hiScore = 4120;
    g.useWin = 1;
    WriteSettingsAtEnd(g, dir);
  }
  {
    const std::string dir = ChooseSettingsDirectory(exeDir, userFolder);
    GameState g;
    ReadSettingsAtStart(g, dir);
    EXPECT_EQ(g.hiScore, 4120);
    EXPECT_EQ(g.useWin, 1);
  }
  EXPECT_TRUE(fs::exists(user.path() / kSettingsFileName));
  EXPECT_EQ(Entries(root.path()), std::vector<std::string>{"bin"});
}

// A copy unpacked into a folder of its own goes on using the file beside it, and the
// user folder is left alone.
TEST(ChooseSettingsDirectory, WritableExecutableDirectoryKeepsFileBesideIt) {
  TempDir exe;
  TempDir user;
  const std::string dir = ChooseSettingsDirectory(exe.dir(), [&] { return user.dir(); });
  ASSERT_EQ(dir, exe.dir());
  GameState g;
  ReadSettingsAtStart(g, dir);
  g.hiScore = 770;
  WriteSettingsAtEnd(g, dir);

  GameState again;
  ReadSettingsAtStart(again, ChooseSettingsDirectory(exe.dir(), [&] { return user.dir(); }));
  EXPECT_EQ(again.hiScore, 770);
  EXPECT_EQ(Entries(exe.path()), std::vector<std::string>{kSettingsFileName});
  EXPECT_TRUE(Entries(user.path()).empty());
}
