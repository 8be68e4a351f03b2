// UTF-8 and Windows' wide strings, and paths in the form the Windows API takes.
#include "text_conversion.h"

#include <windows.h>

std::wstring WideFromUtf8(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
  // Bytes that are no UTF-8 name no file: an empty path fails every call made with it.
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), n);
  return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
  return utf8;
}

std::string Utf8PathFromWide(const std::wstring& wide) {
  std::string path = Utf8FromWide(wide);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

namespace {
// Beyond this a path needs the long-path prefix: MAX_PATH less the room that the API keeps
// for a file name of 8.3 form inside a folder's path.
constexpr std::size_t kLongPath = MAX_PATH - 12;
constexpr const wchar_t* kLongPrefix = L"\\\\?\\";
constexpr const wchar_t* kLongUncPrefix = L"\\\\?\\UNC\\";
}  // namespace

std::wstring FullWindowsPath(const std::wstring& path) {
  const DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return full;
}

std::wstring WindowsPath(const std::string& utf8) {
  std::wstring path = WideFromUtf8(utf8);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (path.size() < kLongPath || path.rfind(kLongPrefix, 0) == 0) return path;
  // The prefix turns off the API's own clean-up of the path: "." and ".." must be gone
  // first, and the path absolute.
  const std::wstring full = FullWindowsPath(path);
  if (full.rfind(L"\\\\", 0) == 0) return kLongUncPrefix + full.substr(2);
  return kLongPrefix + full;
}
