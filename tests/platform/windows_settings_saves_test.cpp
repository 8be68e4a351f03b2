// Saving the settings on Windows as players run the game: the game's folder named in
// every form the program meets (drive C: and Wine's Z:, '/' or '\' between folders, past
// the old path limit), a file that another program holds without sharing at start, and
// two copies saving at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/os/file_system.h"
#include "startup/settings_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// What a folder holds, by the API itself under the long-path prefix: the library's own
// listing does not reach past the old path limit.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE find = ::FindFirstFileW((L"\\\\?\\" + dir.wstring() + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8Path(fs::path(name)));
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

std::string File(int hiScore) {
  return "[Settings]\r\nuseKeys = 0\r\nuseAudio = 1\r\nuseWin = 1\r\nhiScore = " +
         std::to_string(hiScore) + "\r\n";
}

std::string Slashes(std::string path, char slash) {
  for (char& c : path) {
    if (c == '/' || c == '\\') c = slash;
  }
  return path;
}

// Under Wine: the same folder on drive Z:, the Unix root, as a player's home is reached.
// Empty on Windows itself.
std::string OnDriveZ(const fs::path& folder) {
  using UnixName = char*(__cdecl*)(const wchar_t*);
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return {};
  char* name = unixName(folder.wstring().c_str());
  if (name == nullptr) return {};
  std::string z = std::string("Z:") + name;
  ::HeapFree(::GetProcessHeap(), 0, name);
  return z;
}

}  // namespace

// The game's folder in each form the program may be given it: every save after the first
// replaces the file (a Windows API call given '/' between folders failed for every user
// but root under Wine), and nothing is left beside it.
TEST(WindowsSettingsSaves, EveryFormOfTheFoldersPathSavesAgainAndAgain) {
  TempDir t;
  // Past MAX_PATH: a folder deep enough that its file's path needs the long-path prefix.
  fs::path deep = t.path();
  while (deep.wstring().size() < MAX_PATH + 20) deep /= "a-rather-long-folder-name";
  fs::create_directories(deep);
  struct Case {
    std::string name;
    std::string dir;
  };
  std::vector<Case> cases = {
      {"drive C:, '/'", Slashes(Utf8Path(t.path()), '/') + "/"},
      {"drive C:, '\\'", Slashes(Utf8Path(t.path()), '\\') + "\\"},
      {"past the path limit, '/'", Slashes(Utf8Path(deep), '/') + "/"},
      {"past the path limit, '\\'", Slashes(Utf8Path(deep), '\\') + "\\"},
  };
  const std::string z = OnDriveZ(t.path());
  if (!z.empty()) {
    cases.push_back({"drive Z:, '/'", Slashes(z, '/') + "/"});
    cases.push_back({"drive Z:, '\\'", Slashes(z, '\\') + "\\"});
    cases.push_back({"drive Z:, past the path limit", Slashes(OnDriveZ(deep), '/') + "/"});
  }
  int round = 0;
  for (const Case& c : cases) {
    for (int save = 0; save < 3; ++save) {
      GameState g;
      g.useAudio = 1;
      g.useWin = 1;
      g.hiScore = ++round;
      WriteSettingsAtEnd(g, c.dir);
      GameState back;
      ASSERT_EQ(ReadSettingsAtStart(back, c.dir), SettingsAtStart::Read) << c.name;
      EXPECT_EQ(back.hiScore, round) << c.name << ", save " << save + 1;
    }
    const fs::path folder = c.name.find("limit") != std::string::npos ? deep : t.path();
    std::vector<std::string> want = {kSettingsFileName};
    if (folder == t.path()) want.push_back("a-rather-long-folder-name");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Entries(folder), want) << c.name;
    EXPECT_TRUE(CanCreateFilesIn(c.dir)) << c.name;
  }
}

// Another program (a backup, a virus scanner, a sync tool) holds the file open without
// sharing at the start of the run: the run is told the file is there but refused, not
// that there is none, and says so; once the file is let go it reads again.
TEST(WindowsSettingsSaves, AFileHeldWithoutSharingIsRefusedNotMissing) {
  TempDir t;
  WriteBytes(t.file(), File(4321));
  const HANDLE other = ::CreateFileW(t.file().wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  GameState g;
  testing::internal::CaptureStderr();
  const SettingsAtStart held = ReadSettingsAtStart(g, t.dir());
  const std::string said = testing::internal::GetCapturedStderr();
  // The end of a run that comes while it is still held leaves it too.
  g.hiScore = 10;
  WriteSettingsAtEnd(g, t.dir());
  ::CloseHandle(other);
  EXPECT_EQ(held, SettingsAtStart::Refused);
  EXPECT_EQ(g.hiScore, 10);
  EXPECT_NE(said.find("could not be read"), std::string::npos) << said;
  EXPECT_EQ(ReadBytes(t.file()), File(4321));
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName});
  GameState back;
  EXPECT_EQ(ReadSettingsAtStart(back, t.dir()), SettingsAtStart::Read);
  EXPECT_EQ(back.hiScore, 4321);
  GameState none;
  EXPECT_EQ(ReadSettingsAtStart(none, t.dir() + "missing/"), SettingsAtStart::NoFile);
}

namespace {
constexpr const wchar_t* kWriterFolder = L"QX_SAVE_WRITER_FOLDER";
constexpr const wchar_t* kWriterNumber = L"QX_SAVE_WRITER_NUMBER";
constexpr int kWriters = 2;
constexpr int kSavesEach = 300;

// The copies' best scores rise in turn: writer w saves w, w + 2, w + 4, ...
int ScoreOf(int writer, int save) { return writer + save * kWriters; }

std::string Env(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD n = ::GetEnvironmentVariableW(name, value, 1024);
  if (n == 0 || n >= 1024) return {};
  return Utf8Path(fs::path(std::wstring(value, n)));
}
}  // namespace

// One copy of the game, saving over and over: run by the test below in processes of its
// own, told its folder and number through the environment; skipped otherwise. Each save
// is what the end of a run does (under the folder's save lock: the file read again, the
// better best score kept, written), through the file layer so that each save's own
// result can be counted; the count goes to a file beside the folder.
TEST(WindowsTwoCopies, DISABLED_WriterProcess) {
  const std::string dir = Env(kWriterFolder);
  const std::string number = Env(kWriterNumber);
  if (dir.empty() || number.empty()) GTEST_SKIP() << "run by WindowsTwoCopies.SavingAtOnce";
  const int writer = std::atoi(number.c_str());
  int landed = 0;
  for (int save = 0; save < kSavesEach; ++save) {
    ReplacementFile file;
    if (!file.Begin(dir, kSettingsFileName)) continue;
    GameState now;
    ReadSettingsAtStart(now, dir);
    const int best = std::max(now.hiScore, ScoreOf(writer, save));
    landed += file.Write(File(best)) && file.Commit();
  }
  WriteBytes(fs::path(dir).parent_path().parent_path() / ("landed-" + number),
             std::to_string(landed));
}

// Two copies ending again and again at the same moment: every save lands whole or leaves
// the old file whole, the best score of all survives, and nothing is left beside the file
// (no temporary of ours, none of the system's own).
TEST(WindowsTwoCopies, SavingAtOnceKeepsTheBestScoreAndLeavesNothing) {
  TempDir t;
  const fs::path game = t.path() / "game";
  fs::create_directory(game);
  WriteBytes(game / kSettingsFileName, File(0));
  wchar_t program[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  ::SetEnvironmentVariableW(kWriterFolder, (game.wstring() + L"\\").c_str());
  std::vector<PROCESS_INFORMATION> writers;
  for (int w = 0; w < kWriters; ++w) {
    ::SetEnvironmentVariableW(kWriterNumber, std::to_wstring(w).c_str());
    std::wstring commandLine =
        L"writer --gtest_also_run_disabled_tests --gtest_filter=WindowsTwoCopies.DISABLED_WriterProcess";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION p{};
    ASSERT_TRUE(::CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                 nullptr, nullptr, &startup, &p));
    writers.push_back(p);
  }
  ::SetEnvironmentVariableW(kWriterFolder, nullptr);
  ::SetEnvironmentVariableW(kWriterNumber, nullptr);
  int landed = 0;
  for (const PROCESS_INFORMATION& p : writers) {
    EXPECT_EQ(::WaitForSingleObject(p.hProcess, 600000), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(p.hProcess, &code);
    EXPECT_EQ(code, 0u) << "a writer failed";
    ::CloseHandle(p.hThread);
    ::CloseHandle(p.hProcess);
  }
  for (int w = 0; w < kWriters; ++w) {
    landed += std::atoi(ReadBytes(t.path() / ("landed-" + std::to_string(w))).c_str());
  }
  std::printf("two copies saving at once: %d of %d saves landed (%.1f%%)\n", landed,
              kWriters * kSavesEach, 100.0 * landed / (kWriters * kSavesEach));
  EXPECT_EQ(ReadBytes(game / kSettingsFileName), File(ScoreOf(kWriters - 1, kSavesEach - 1)));
  EXPECT_EQ(Entries(game), std::vector<std::string>{kSettingsFileName});
}
