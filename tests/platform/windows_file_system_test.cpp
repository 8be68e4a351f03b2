// The operating-system layer on Windows, through the same functions the game calls: UTF-8
// paths reach files named outside the ANSI code page, a replacement is whole or not at
// all, and what is not a readable file is refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/precise_sleep.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The UTF-8 form of a path, as the program hands paths to the layer.
std::string Utf8(const fs::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(Utf8(e.path().filename()));
  return names;
}

bool Save(const std::string& dir, const std::string& name, const std::string& bytes) {
  ReplacementFile f;
  return f.Begin(dir, name) && f.Write(bytes) && f.Commit();
}

}  // namespace

// Folder names in Latin with a diaeresis, in Greek and in Japanese: the ANSI code page
// holds at most the first, so only UTF-16 at the API reaches all three.
TEST(WindowsFileSystem, FoldersNamedInAnyScriptAreWrittenAndRead) {
  TempDir t;
  for (const char8_t* name : {u8"Zoë", u8"Ζωή", u8"日本語"}) {
    const fs::path folder = t.path() / fs::path(std::u8string(name));
    fs::create_directory(folder);
    const std::string dir = Utf8(folder) + "/";
    EXPECT_TRUE(CanCreateFilesIn(dir)) << dir;
    ASSERT_TRUE(Save(dir, "Quendrix.ini", "first\r\n")) << dir;
    ASSERT_TRUE(Save(dir, "Quendrix.ini", "second\r\n")) << dir;
    std::string got;
    ASSERT_TRUE(ReadRegularFile(dir + "Quendrix.ini", 1024, got)) << dir;
    EXPECT_EQ(got, "second\r\n") << dir;
    EXPECT_EQ(ReadBytes(folder / "Quendrix.ini"), "second\r\n") << dir;
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"Quendrix.ini"}) << dir;
  }
}

// Each way the rename can fail leaves what was there as it was, and no temporary.
TEST(WindowsFileSystem, AFailedReplacementLeavesTheOldFileAndNoTemporary) {
  struct Case {
    const char* name;
    bool targetIsFolder;
    DWORD shareOfOtherHandle;  // another program holding the target open; 0: none
  };
  const Case cases[] = {
      {"a folder under the target's name", true, 0},
      {"the target open elsewhere, no delete sharing", false, FILE_SHARE_READ | FILE_SHARE_WRITE},
      {"the target open elsewhere, no sharing at all", false, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    TempDir t;
    const fs::path target = t.path() / "Quendrix.ini";
    HANDLE other = INVALID_HANDLE_VALUE;
    if (c.targetIsFolder) {
      fs::create_directory(target);
    } else {
      WriteBytes(target, "old\r\n");
      const DWORD share = c.shareOfOtherHandle == 0xFFFFFFFF ? 0 : c.shareOfOtherHandle;
      other = ::CreateFileW(target.wstring().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(other, INVALID_HANDLE_VALUE) << c.name;
    }
    ReplacementFile f;
    const bool begun = f.Begin(t.dir(), "Quendrix.ini");
    const bool saved = begun && f.Write("new\r\n") && f.Commit();
    if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    EXPECT_FALSE(saved) << c.name;
    if (c.targetIsFolder) {
      EXPECT_TRUE(fs::is_directory(target)) << c.name;
    } else {
      EXPECT_EQ(ReadBytes(target), "old\r\n") << c.name;
    }
    EXPECT_EQ(Entries(t.path()), std::vector<std::string>{"Quendrix.ini"}) << c.name;
  }
}

// A first file, a replaced one, and one thrown away before Commit.
TEST(WindowsFileSystem, ReplacementCreatesReplacesAndDiscards) {
  TempDir t;
  ASSERT_TRUE(Save(t.dir(), "Quendrix.ini", "one\r\n"));
  EXPECT_EQ(ReadBytes(t.file()), "one\r\n");

  ASSERT_TRUE(Save(t.dir(), "Quendrix.ini", "two\r\n"));
  EXPECT_EQ(ReadBytes(t.file()), "two\r\n");

  {
    ReplacementFile f;
    ASSERT_TRUE(f.Begin(t.dir(), "Quendrix.ini"));
    ASSERT_TRUE(f.Write("three\r\n"));
    EXPECT_EQ(Entries(t.path()).size(), 2u) << "the temporary sits beside the target";
    f.Discard();
  }
  EXPECT_EQ(ReadBytes(t.file()), "two\r\n");
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{"Quendrix.ini"});

  // Dropped without Commit or Discard: the destructor throws the temporary away.
  {
    ReplacementFile f;
    ASSERT_TRUE(f.Begin(t.dir(), "Quendrix.ini"));
    ASSERT_TRUE(f.Write("four\r\n"));
  }
  EXPECT_EQ(ReadBytes(t.file()), "two\r\n");
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{"Quendrix.ini"});
}

TEST(WindowsFileSystem, OnlyRegularFilesAreReadAndOnlyUpToTheCap) {
  TempDir t;
  WriteBytes(t.file(), "0123456789");
  fs::create_directory(t.path() / "folder");
  struct Case {
    const char* name;
    std::string path;
    std::size_t cap;
    bool ok;
    std::string bytes;
  };
  const Case cases[] = {
      {"whole file", Utf8(t.file()), 100, true, "0123456789"},
      {"cut at the cap", Utf8(t.file()), 4, true, "0123"},
      {"a folder", Utf8(t.path() / "folder"), 100, false, ""},
      {"no such file", Utf8(t.path() / "missing.ini"), 100, false, ""},
      {"a device name", "NUL", 100, false, ""},
      {"a console", "CONIN$", 100, false, ""},
  };
  for (const Case& c : cases) {
    std::string got = "untouched";
    EXPECT_EQ(ReadRegularFile(c.path, c.cap, got), c.ok) << c.name;
    if (c.ok) EXPECT_EQ(got, c.bytes) << c.name;
  }
}

// The folder of this very test program, with '/' at its end as on every system.
TEST(WindowsFileSystem, ExecutableDirectoryHoldsTheRunningProgram) {
  const std::string dir = ExecutableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  wchar_t self[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  const fs::path name = fs::path(self).filename();
  EXPECT_TRUE(fs::is_regular_file(fs::path(std::u8string(dir.begin(), dir.end())) / name))
      << dir;
}

// Gone for the C runtime's getenv and for the Windows API alike, which SDL reads.
TEST(WindowsFileSystem, UnsetVariableIsGoneForBothReaders) {
  ASSERT_EQ(::_putenv_s("QX_TEST_VARIABLE", "x"), 0);
  ASSERT_TRUE(::SetEnvironmentVariableW(L"QX_TEST_VARIABLE", L"x"));
  UnsetEnvironmentVariable("QX_TEST_VARIABLE");
  EXPECT_EQ(std::getenv("QX_TEST_VARIABLE"), nullptr);
  wchar_t buf[8];
  EXPECT_EQ(::GetEnvironmentVariableW(L"QX_TEST_VARIABLE", buf, 8), 0u);
  UnsetEnvironmentVariable("QX_TEST_VARIABLE_NEVER_SET");  // nothing to do, nothing breaks
}

// The pacer relies on the sleep never ending before its deadline; a deadline already
// past returns at once.
TEST(WindowsFileSystem, PreciseSleepNeverWakesEarly) {
  using std::chrono::steady_clock;
  auto now = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               steady_clock::now().time_since_epoch())
        .count();
  };
  for (const std::int64_t aheadNs : {-5'000'000LL, 0LL, 50'000LL, 1'000'000LL, 7'500'000LL}) {
    const std::int64_t deadline = now() + aheadNs;
    SleepUntilSteadyNs(deadline);
    EXPECT_GE(now(), deadline) << aheadNs << " ns ahead";
  }
}
