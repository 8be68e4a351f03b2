// File operations over the Windows API. Paths arrive in UTF-8 and go to the API in UTF-16,
// so folders named outside the ANSI code page work too.
#include "platform/os/file_system.h"

#include <windows.h>

#include <algorithm>
#include <random>

#include "text_conversion.h"

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool WriteAll(HANDLE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // WriteFile takes at most a DWORD at a time.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where `path` leads: itself, or for a symbolic link (or a chain of them) the file at its
// end, in the program's own form (no "\\?\" prefix, '/' between folders). False when a
// link leads nowhere or cannot be followed.
bool FollowLinks(const std::string& path, std::string& end) {
  const std::wstring wide = WideFromUtf8(path);
  if (wide.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    end = path;
    return true;
  }
  // Opening follows every link; the handle then knows the final name.
  const HANDLE file = ::CreateFileW(wide.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::wstring final(32768, L'\0');
  const DWORD n = ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  ::CloseHandle(file);
  if (n == 0 || n >= final.size()) return false;
  final.resize(n);
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.rfind(L"\\\\?\\", 0) == 0) {
    final = final.substr(4);
  }
  end = Utf8PathFromWide(final);
  return !end.empty();
}

bool IsRegularFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool ProcessRuns(std::uint32_t processId) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (process == nullptr) {
    // A process that exists but is not ours to open still runs.
    return ::GetLastError() == ERROR_ACCESS_DENIED;
  }
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

// Temporaries of `name` in `folder` left by a replacement whose process has gone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = ::FindFirstFileW(WideFromUtf8((folder.empty() ? "." : folder) +
                                                    (folder.empty() ? "/*" : "*")).c_str(),
                                       &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  const std::uint32_t self = ::GetCurrentProcessId();
  do {
    // Only plain files: a folder or a link under such a name is not ours.
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    std::uint32_t pid = 0;
    const std::string entryName = Utf8FromWide(entry.cFileName);
    if (!ParseTemporaryName(entryName, name, pid) || pid == self || ProcessRuns(pid)) continue;
    ::DeleteFileW(WideFromUtf8(folder + entryName).c_str());
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
}

}  // namespace

bool PathExists(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  // The attributes of a link itself: one that leads nowhere still exists.
  return !wide.empty() && ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool FileReader::Open(const std::string& path) {
  Close();
  const std::wstring wide = WideFromUtf8(path);
  if (wide.empty()) return false;
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A device or a pipe under the name would block or never end.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

std::int64_t FileReader::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (!IsOpen()) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(Handle(handle_), buffer, want, &got, &at)) {
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return got;
}

void FileReader::Close() {
  if (IsOpen()) ::CloseHandle(Handle(handle_));
  handle_ = kNoHandle;
}

bool ReplacementFile::Begin(const std::string& directory, const std::string& name) {
  Discard();
  std::string target;
  if (!FollowLinks(directory + name, target)) return false;
  const std::string folder = FolderOf(target);
  const std::string targetName = target.substr(folder.size());
  const std::wstring wideTarget = WideFromUtf8(target);
  const DWORD attributes = ::GetFileAttributesW(wideTarget.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return false;
    // A file this process may not both read and write (read-only, say) is kept as it is.
    const HANDLE probe = ::CreateFileW(wideTarget.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(probe);
  }
  RemoveStaleTemporaries(folder, targetName);
  std::random_device seed;
  std::mt19937 pick(seed());
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && file == INVALID_HANDLE_VALUE;
       ++attempt) {
    tempPath_ = TemporaryName(folder, targetName, ::GetCurrentProcessId(), pick());
    const std::wstring wide = WideFromUtf8(tempPath_);
    if (wide.empty()) break;
    // CREATE_NEW: fails when the name is taken, so another writer's file is never reused.
    file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    tempPath_.clear();
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  directory_ = folder;
  targetPath_ = target;
  return true;
}

bool ReplacementFile::Write(std::string_view bytes) {
  return IsOpen() && WriteAll(Handle(handle_), bytes);
}

bool ReplacementFile::Commit() {
  if (!IsOpen()) return false;
  // The new content must be on the disk before it takes the old file's name, or a crash
  // just after the rename could leave an empty file.
  bool ok = ::FlushFileBuffers(Handle(handle_)) != 0;
  ok = (::CloseHandle(Handle(handle_)) != 0) && ok;
  handle_ = kNoHandle;
  const std::wstring temp = WideFromUtf8(tempPath_);
  const std::wstring target = WideFromUtf8(targetPath_);
  if (ok) {
    if (IsRegularFile(target)) {
      // Replacing keeps the old file's security settings and attributes, as the new file
      // keeps the old one's permissions on other systems. With no backup asked for, a
      // failure leaves the old file under its name, whole.
      ok = ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    } else {
      ok = ::MoveFileExW(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
  }
  if (!ok) ::DeleteFileW(temp.c_str());
  tempPath_.clear();
  targetPath_.clear();
  return ok;
}

void ReplacementFile::Discard() {
  if (IsOpen()) ::CloseHandle(Handle(handle_));
  handle_ = kNoHandle;
  if (!tempPath_.empty()) ::DeleteFileW(WideFromUtf8(tempPath_).c_str());
  tempPath_.clear();
  targetPath_.clear();
}
