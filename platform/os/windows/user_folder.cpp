// The per-user folder under the roaming application data folder.
#include "platform/os/user_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "text_conversion.h"

UserFolder UserDataFolder(const std::string& program) {
  wchar_t appData[MAX_PATH];
  if (::SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                         appData) != S_OK)
    return {{}, "no application data folder for this user"};
  const std::wstring folder = std::wstring(appData) + L"\\" + WideFromUtf8(program);
  if (!::CreateDirectoryW(folder.c_str(), nullptr)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS)
      return {{}, Utf8FromWide(folder) + " could not be made (error " + std::to_string(error) + ")"};
  }
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return {{}, Utf8FromWide(folder) + " is not a folder"};
  // The system's own separator, as the rest of a Windows path has.
  return {Utf8FromWide(folder) + "\\"};
}
