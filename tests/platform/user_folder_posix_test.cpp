// Where the per-user folder is, in the environments players' systems start the game in:
// the XDG rules, a missing HOME, folders that cannot be made. Run as an ordinary user,
// since root may make a folder anywhere.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ordinary_user.h"
#include "platform/os/user_folder.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kProgram = "Quendrix";

// The environment of one case, set in the child that looks for the folder.
struct Environment {
  const char* xdg;   // XDG_DATA_HOME: nullptr unset; "@/..." under the scratch folder
  const char* home;  // HOME, likewise
};

std::string Expand(const char* value, const fs::path& scratch) {
  const std::string v = value;
  return v.rfind('@', 0) == 0 ? scratch.string() + v.substr(1) : v;
}

void Set(const char* name, const char* value, const fs::path& scratch) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, Expand(value, scratch).c_str(), 1);
  }
}

// The user database's home folder of the user the child runs as.
std::string DatabaseHome() {
  const passwd* pw = getpwuid(geteuid());
  return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}
}  // namespace

TEST(UserDataFolder, FollowsTheXdgRulesAndSaysWhyWhenThereIsNone) {
  if (const std::string why = ordinary_user::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  // What the folder should be, or an empty path and a word the problem must name.
  struct Case {
    const char* name;
    Environment env;
    std::function<void(const fs::path&)> make;  // the scratch folder's contents
    std::function<std::string(const fs::path&)> expected;
    const char* problemNames;  // with no folder expected
  };
  const auto under = [](const char* rel) {
    return [rel](const fs::path& s) { return s.string() + rel; };
  };
  const auto none = [](const fs::path&) { return std::string(); };
  const Case cases[] = {
      {"XDG_DATA_HOME absolute", {"@/data", "@/home"}, nullptr, under("/data/Quendrix/"), ""},
      {"XDG_DATA_HOME with a trailing slash", {"@/data/", "@/home"}, nullptr,
       under("/data/Quendrix/"), ""},
      {"XDG_DATA_HOME relative: ignored", {"data", "@/home"}, nullptr,
       under("/home/.local/share/Quendrix/"), ""},
      {"XDG_DATA_HOME empty: ignored", {"", "@/home"}, nullptr,
       under("/home/.local/share/Quendrix/"), ""},
      {"no XDG_DATA_HOME", {nullptr, "@/home"}, nullptr, under("/home/.local/share/Quendrix/"),
       ""},
      {"HOME relative: the user database's", {nullptr, "home"}, nullptr, none, ""},
      {"no HOME: the user database's", {nullptr, nullptr}, nullptr, none, ""},
      {"HOME is a file", {nullptr, "@/home"},
       [](const fs::path& s) { WriteBytes(s / "home", "not a folder"); }, none, "/home is not a folder"},
      {"XDG_DATA_HOME cannot be written", {"@/data", "@/home"},
       [](const fs::path& s) {
         fs::create_directory(s / "data");
         ordinary_user::GiveToOrdinaryUser(s / "data");
         fs::permissions(s / "data", fs::perms::owner_read | fs::perms::owner_exec);
       },
       none, "/data/Quendrix"},
      {"the folder's name is taken by a file", {"@/data", "@/home"},
       [](const fs::path& s) {
         fs::create_directory(s / "data");
         ordinary_user::GiveToOrdinaryUser(s / "data");
         WriteBytes(s / "data" / kProgram, "");
       },
       none, "is not a folder"},
  };
  for (const Case& c : cases) {
    TempDir scratch;
    ordinary_user::GiveToOrdinaryUser(scratch.path());
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    if (c.make) c.make(scratch.path());
    const fs::path s = scratch.path();
    const int result = ordinary_user::Run([&] {
      Set("XDG_DATA_HOME", c.env.xdg, s);
      Set("HOME", c.env.home, s);
      const UserFolder got = UserDataFolder(kProgram);
      std::string want = c.expected(s);
      // With HOME of no use, the answer is the user database's home, whatever it holds.
      const bool fromDatabase = want.empty() && *c.problemNames == '\0';
      if (fromDatabase) {
        want = DatabaseHome() + "/.local/share/Quendrix/";
        if (got.path.empty()) {
          const bool named = got.problem.find(DatabaseHome()) != std::string::npos;
          if (!named) std::fprintf(stderr, "%s: %s\n", c.name, got.problem.c_str());
          return named ? 0 : 1;
        }
      }
      if (!want.empty()) {
        struct stat st {};
        const bool made = stat(want.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (got.path != want || !got.problem.empty() || !made) {
          std::fprintf(stderr, "%s: got '%s' (%s), want '%s'\n", c.name, got.path.c_str(),
                       got.problem.c_str(), want.c_str());
          return 1;
        }
        return 0;
      }
      const bool named = got.path.empty() && got.problem.find(c.problemNames) != std::string::npos;
      if (!named) {
        std::fprintf(stderr, "%s: got '%s' (%s)\n", c.name, got.path.c_str(), got.problem.c_str());
      }
      return named ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << c.name;
  }
}

// A folder made for the settings is the user's alone, each one made on the way too.
TEST(UserDataFolder, MadeFoldersArePrivate) {
  if (const std::string why = ordinary_user::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  TempDir scratch;
  const fs::path s = scratch.path();
  ordinary_user::GiveToOrdinaryUser(s);
  const int result = ordinary_user::Run([&] {
    setenv("XDG_DATA_HOME", (s.string() + "/c/d").c_str(), 1);
    return UserDataFolder(kProgram).path.empty() ? 1 : 0;
  });
  ASSERT_EQ(result, 0);
  for (const char* made : {"c", "c/d", "c/d/Quendrix"}) {
    EXPECT_EQ(fs::status(s / made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  }
}
