// The store's cases that need POSIX itself: a pipe in the file's place, the permission
// bits a save keeps, a write cut short by the file-size limit.
#include "temp_dir.h"
#include "startup/settings_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "game/game_state.h"
#include "settings_store_files.h"
#include "startup/settings_file.h"

namespace fs = std::filesystem;

// A pipe under that name must neither hang nor be read.
TEST(SettingsStoreRead, APipeInItsPlaceGivesDefaults) {
  TempDir t;
  ASSERT_EQ(mkfifo(t.file().c_str(), 0600), 0);
  SettingsStore store(t.dir());
  EXPECT_EQ(store.OpenSettings(kSettingsFileName), 0);
  GameState g;
  g.useAudio = 7;
  g.hiScore = 7;
  ReadSettingsAtStart(g, t.dir());
  EXPECT_EQ(std::tie(g.useKeys, g.useAudio, g.useWin, g.hiScore), std::make_tuple(0, 1, 0, 0));
}

TEST(SettingsStoreWrite, KeepsTheOldFilesPermissions) {
  TempDir t;
  WriteBytes(t.file(), kExampleFile);
  fs::permissions(t.file(), fs::perms::owner_read | fs::perms::owner_write |
                                fs::perms::group_read);
  GameState g;
  WriteSettingsAtEnd(g, t.dir());
  EXPECT_EQ(fs::status(t.file()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

namespace {

// Writes beyond `bytes` fail with EFBIG for this process, root or not, until destroyed.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace

// A save that fails part-way leaves the old file byte for byte and no temporary.
TEST(SettingsStoreWrite, SaveCutShortByTheFileSizeLimitLeavesOldFileWhole) {
  TempDir t;
  const std::string old = kOldFileWithAComment;
  {
    WriteBytes(t.file(), old);
    FileSizeLimit limit(20);  // the temporary is made, its second line fails
    SaveNewScores(t.dir());
  }
  EXPECT_EQ(ReadBytes(t.file()), old) << "write failing after the temporary was made";
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName});
}
