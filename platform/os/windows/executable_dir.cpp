// The executable's folder, from the module name Windows keeps for the process.
#include "platform/os/file_system.h"

#include <windows.h>

#include <string>

#include "text_conversion.h"

std::string ExecutableDirectory() {
  // Long paths can pass MAX_PATH: grow the buffer until the name fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
  const std::size_t slash = name.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  // '/' between folders, as the rest of the program writes paths; Windows takes both.
  return Utf8PathFromWide(name.substr(0, slash + 1));
}
