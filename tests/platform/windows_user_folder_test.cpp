// The per-user folder on Windows: %APPDATA%\Quendrix\, made on demand.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/user_folder.h"

TEST(WindowsUserFolder, IsQuendrixUnderTheRoamingAppDataFolderAndExists) {
  wchar_t appData[MAX_PATH];
  const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
  ASSERT_GT(n, 0u) << "no APPDATA";
  const std::filesystem::path expected = std::filesystem::path(appData) / L"Quendrix";

  const UserFolder folder = UserDataFolder("Quendrix");
  const std::string& dir = folder.path;
  // Stops the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(dir.empty()) << folder.problem;
  EXPECT_TRUE(dir.back() == '\\' || dir.back() == '/') << dir;
  // Going through char8_t makes the path decode the bytes as UTF-8, not by the ANSI code page.
  const std::filesystem::path got(std::u8string(dir.begin(), dir.end()));
  EXPECT_TRUE(std::filesystem::is_directory(got)) << dir;
  EXPECT_EQ(got.parent_path().wstring(), expected.wstring()) << dir;
}
