// The operating-system layer on Windows, through the same functions the game calls: UTF-8
// paths reach files named outside the ANSI code page, a replacement is whole or not at
// all, and what is not a readable file is refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(Utf8Path(e.path().filename()));
  return names;
}

// The whole file through the reader, in small pieces so that the offsets matter.
bool ReadAll(const std::string& path, std::string& out) {
  FileReader reader;
  if (!reader.Open(path)) return false;
  out.clear();
  char piece[3];
  for (;;) {
    const std::int64_t n = reader.ReadAt(out.size(), piece, sizeof piece);
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(piece, static_cast<std::size_t>(n));
  }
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
    const std::string dir = Utf8Path(folder) + "/";
    EXPECT_TRUE(CanCreateFilesIn(dir)) << dir;
    ASSERT_TRUE(Save(dir, "Quendrix.ini", "first\r\n")) << dir;
    ASSERT_TRUE(Save(dir, "Quendrix.ini", "second\r\n")) << dir;
    std::string got;
    ASSERT_TRUE(ReadAll(dir + "Quendrix.ini", got)) << dir;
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

TEST(WindowsFileSystem, OnlyRegularFilesOpenAndReadsStartWhereAsked) {
  TempDir t;
  WriteBytes(t.file(), "0123456789");
  fs::create_directory(t.path() / "folder");
  struct Case {
    const char* name;
    std::string path;
    bool opens;
    bool exists;
  };
  const Case cases[] = {
      {"a file", Utf8Path(t.file()), true, true},
      {"a folder", Utf8Path(t.path() / "folder"), false, true},
      {"no such file", Utf8Path(t.path() / "missing.ini"), false, false},
      {"a device name", "NUL", false, true},
      {"a console", "CONIN$", false, true},
  };
  for (const Case& c : cases) {
    FileReader reader;
    EXPECT_EQ(reader.Open(c.path), c.opens) << c.name;
    EXPECT_EQ(reader.IsOpen(), c.opens) << c.name;
    if (c.path.find('/') != std::string::npos) {
      EXPECT_EQ(PathExists(c.path), c.exists) << c.name;
    }
  }

  FileReader reader;
  ASSERT_TRUE(reader.Open(Utf8Path(t.file())));
  struct Read {
    std::uint64_t offset;
    std::size_t size;
    std::string bytes;
  };
  const Read reads[] = {{0, 4, "0123"}, {6, 100, "6789"}, {9, 1, "9"}, {10, 5, ""}, {500, 5, ""}};
  for (const Read& r : reads) {
    char buf[100] = {};
    const std::int64_t n = reader.ReadAt(r.offset, buf, r.size);
    ASSERT_GE(n, 0) << "at " << r.offset;
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), r.bytes) << "at " << r.offset;
  }
  reader.Close();
  char buf[4];
  EXPECT_EQ(reader.ReadAt(0, buf, sizeof buf), -1) << "a closed reader reads nothing";
}

// A read-only file, or one that is no file, is kept as it is: nothing is written.
TEST(WindowsFileSystem, AWriteProtectedTargetIsKept) {
  TempDir t;
  WriteBytes(t.file(), "mine\r\n");
  ASSERT_TRUE(::SetFileAttributesW(t.file().wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(Save(t.dir(), "Quendrix.ini", "new\r\n"));
  ::SetFileAttributesW(t.file().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(t.file()), "mine\r\n");
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{"Quendrix.ini"});
}

// Leftovers of a save that never finished go, whatever process id their name holds (this
// process's, a running one's: ids are reused, and mean nothing across containers); what
// is not such a leftover stays: one held open without sharing, as a save in progress
// holds its own, another name's, a look-alike, a folder.
TEST(WindowsFileSystem, StaleTemporariesThatNoProcessHoldsAreRemoved) {
  TempDir t;
  WriteBytes(t.file(), "old\r\n");
  // Process ids are multiples of four on Windows: this one is never given out.
  const std::uint32_t gone = 4294967291u;
  const std::uint32_t self = ::GetCurrentProcessId();
  // Another process that runs: a copy of this program, held suspended until the end.
  wchar_t program[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  wchar_t commandLine[] = L"copy --gtest_list_tests";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION other{};
  ASSERT_TRUE(::CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &other));
  const std::string stale = TemporaryName("", "Quendrix.ini", gone, 1);
  const std::string own = TemporaryName("", "Quendrix.ini", self, 2);
  const std::string running = TemporaryName("", "Quendrix.ini", other.dwProcessId, 3);
  const std::string held = TemporaryName("", "Quendrix.ini", other.dwProcessId, 6);
  const std::string otherName = TemporaryName("", "Other.ini", gone, 4);
  const std::string lookAlike = stale + ".old";
  const std::string folder = TemporaryName("", "Quendrix.ini", gone, 5);
  for (const std::string& f : {stale, own, running, held, otherName, lookAlike}) {
    WriteBytes(t.path() / f, "x");
  }
  fs::create_directory(t.path() / folder);
  const HANDLE holding = ::CreateFileW((t.path() / held).wstring().c_str(), GENERIC_WRITE, 0,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holding, INVALID_HANDLE_VALUE);

  const bool saved = Save(t.dir(), "Quendrix.ini", "new\r\n");
  ::CloseHandle(holding);
  ::TerminateProcess(other.hProcess, 0);
  ::CloseHandle(other.hThread);
  ::CloseHandle(other.hProcess);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ReadBytes(t.file()), "new\r\n");
  std::vector<std::string> want = {"Quendrix.ini", held, otherName, lookAlike, folder};
  std::vector<std::string> got = Entries(t.path());
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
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
