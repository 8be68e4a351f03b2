// File operations over the Windows API. Paths arrive in UTF-8 and go to the API in UTF-16,
// so folders named outside the ANSI code page work too, and always in the API's own form
// (WindowsPath): '\\' between folders, the long-path prefix where needed.
#include "platform/os/file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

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

// A failure in words a player can act on: a full disk is named as one.
std::string Described(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "the disk is full";
    case ERROR_ACCESS_DENIED:
      return "access is denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "another program holds it";
    case ERROR_WRITE_PROTECT:
      return "the disk is write-protected";
    default:
      return "Windows error " + std::to_string(error);
  }
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where `path` leads: itself, or for a symbolic link (or a chain of them) the file at its
// end, in the program's own form (no "\\?\" prefix, '/' between folders). False when a
// link leads nowhere or cannot be followed.
bool FollowLinks(const std::string& path, std::string& end) {
  const std::wstring wide = WindowsPath(path);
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

// Temporaries of `name` in `folder` that no process holds: each save holds its own open
// without sharing until it has the target's name, and such a file cannot be deleted. So
// a deletion that succeeds removes a save that ended without finishing.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = ::FindFirstFileW(WindowsPath(folder.empty() ? "./*" : folder + "*").c_str(),
                                       &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // Only plain files: a folder or a link under such a name is not ours.
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    std::uint32_t pid = 0;
    const std::string entryName = Utf8FromWide(entry.cFileName);
    if (!ParseTemporaryName(entryName, name, pid)) continue;
    ::DeleteFileW(WindowsPath(folder + entryName).c_str());
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
}

// How long a save waits for another copy's save in the same folder: a save takes
// milliseconds, and a copy that holds the lock for longer must not stop this one ending.
constexpr DWORD kFolderLockWaitMs = 2000;

// The folder's save lock: a named mutex, the same for every copy of the game that names
// the folder, however it writes the name (case, '/' or '\\', a relative form).
HANDLE LockFolder(const std::string& folder) {
  std::wstring name = FullWindowsPath(WindowsPath(folder.empty() ? "." : folder));
  while (!name.empty() && name.back() == L'\\') name.pop_back();
  ::CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
  // A mutex's name may not hold '\\': the folder goes in as a hash of its full name.
  constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;  // 64-bit FNV-1a
  constexpr std::uint64_t kFnvPrime = 1099511628211ull;
  std::uint64_t hash = kFnvOffset;
  for (const wchar_t c : name) hash = (hash ^ static_cast<std::uint64_t>(c)) * kFnvPrime;
  constexpr std::size_t kMutexNameSize = 64;
  wchar_t mutexName[kMutexNameSize];
  ::swprintf(mutexName, kMutexNameSize, L"Local\\Quendrix-save-%016llx",
             static_cast<unsigned long long>(hash));
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName);
  if (mutex == nullptr) return nullptr;
  const DWORD waited = ::WaitForSingleObject(mutex, kFolderLockWaitMs);
  // An abandoned lock (its copy was killed) is ours now, as a free one.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return mutex;
  ::CloseHandle(mutex);
  return nullptr;
}

// Renames the open `file` over `target` while it stays open, so that no cleaner meets it
// closed and unnamed in between. False with the error set when the system cannot.
bool RenameOpenFile(HANDLE file, const std::wstring& target) {
  const std::size_t bytes = offsetof(FILE_RENAME_INFO, FileName) + (target.size() + 1) * sizeof(wchar_t);
  std::vector<std::byte> buffer(bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::copy(target.begin(), target.end(), info->FileName);
  info->FileName[target.size()] = L'\0';
  return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)) != 0;
}

}  // namespace

bool PathExists(const std::string& path) {
  const std::wstring wide = WindowsPath(path);
  // The attributes of a link itself: one that leads nowhere still exists.
  return !wide.empty() && ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ModifiedTime(const std::string& path, std::int64_t& nanoseconds) {
  const std::wstring wide = WindowsPath(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (wide.empty() || !::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    return false;
  }
  constexpr std::int64_t kNsPerTick = 100;  // FILETIME counts tenths of microseconds
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime;
  nanoseconds = static_cast<std::int64_t>(ticks) * kNsPerTick;
  return true;
}

bool FileReader::Open(const std::string& path) {
  Close();
  const std::wstring wide = WindowsPath(path);
  if (wide.empty()) return false;
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Anything but "no such file": something is there (held without sharing by another
    // program, closed to this user, a folder).
    const DWORD error = ::GetLastError();
    refused_ = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    return false;
  }
  // A device or a pipe under the name would block or never end.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    refused_ = true;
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
  refused_ = false;
}

bool ReplacementFile::Begin(const std::string& directory, const std::string& name) {
  Discard();
  refusal_.clear();
  problem_.clear();
  noRoom_ = false;
  std::string target;
  if (!FollowLinks(directory + name, target)) {
    problem_ = "it is a link that cannot be followed";
    return false;
  }
  const std::string folder = FolderOf(target);
  const std::string targetName = target.substr(folder.size());
  const std::wstring wideTarget = WindowsPath(target);
  const DWORD attributes = ::GetFileAttributesW(wideTarget.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
      problem_ = "it is no file";
      return false;
    }
    // A file this process may not both read and write (read-only, say) is kept as it is.
    const HANDLE probe = ::CreateFileW(wideTarget.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
      NoteFailure(static_cast<int>(::GetLastError()));
      return false;
    }
    ::CloseHandle(probe);
  }
  folderLock_ = reinterpret_cast<std::intptr_t>(LockFolder(folder));
  if (folderLock_ == 0) folderLock_ = kNoHandle;
  RemoveStaleTemporaries(folder, targetName);
  std::random_device seed;
  std::mt19937 pick(seed());
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && file == INVALID_HANDLE_VALUE;
       ++attempt) {
    tempPath_ = TemporaryName(folder, targetName, ::GetCurrentProcessId(), pick());
    const std::wstring wide = WindowsPath(tempPath_);
    if (wide.empty()) break;
    // CREATE_NEW: fails when the name is taken, so another writer's file is never reused.
    // No sharing: while this handle is open, no other copy's cleaner can delete the file.
    // DELETE: the handle itself renames the file at the end.
    file = ::CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        NoteFailure(static_cast<int>(error));
        break;
      }
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    if (problem_.empty()) problem_ = "no temporary file could be made beside it";
    tempPath_.clear();
    ReleaseFolderLock();
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  directory_ = folder;
  targetPath_ = target;
  return true;
}

bool ReplacementFile::Write(std::string_view bytes) {
  if (!IsOpen()) return false;
  if (WriteAll(Handle(handle_), bytes)) return true;
  NoteFailure(static_cast<int>(::GetLastError()));
  return false;
}

bool ReplacementFile::Commit() {
  if (!IsOpen()) return false;
  // The new content must be on the disk before it takes the old file's name, or a crash
  // just after the rename could leave an empty file.
  bool ok = ::FlushFileBuffers(Handle(handle_)) != 0;
  if (!ok) NoteFailure(static_cast<int>(::GetLastError()));
  const std::wstring temp = WindowsPath(tempPath_);
  const std::wstring target = WindowsPath(targetPath_);
  bool renamed = false;
  if (ok) {
    // Renamed through its own handle, still unshared: ReplaceFileW would need it closed
    // first, and under Wine it left a backup file of its own behind whenever another copy
    // held the target for a moment. A target held open by another program without delete
    // sharing fails the rename, and the old file stays.
    renamed = RenameOpenFile(Handle(handle_), target);
    if (!renamed) {
      const DWORD error = ::GetLastError();
      ok = error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_FUNCTION;
      if (!ok) NoteFailure(static_cast<int>(error));
    }
  }
  ok = (::CloseHandle(Handle(handle_)) != 0) && ok;
  handle_ = kNoHandle;
  // Only a system that cannot rename an open file comes here: renamed once closed.
  if (ok && !renamed) {
    ok = ::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) NoteFailure(static_cast<int>(::GetLastError()));
  }
  if (!ok) ::DeleteFileW(temp.c_str());
  tempPath_.clear();
  targetPath_.clear();
  ReleaseFolderLock();
  return ok;
}

void ReplacementFile::Discard() {
  if (IsOpen()) ::CloseHandle(Handle(handle_));
  handle_ = kNoHandle;
  if (!tempPath_.empty()) ::DeleteFileW(WindowsPath(tempPath_).c_str());
  tempPath_.clear();
  targetPath_.clear();
  ReleaseFolderLock();
}

void ReplacementFile::NoteFailure(int error) {
  const DWORD code = static_cast<DWORD>(error);
  problem_ = Described(code);
  noRoom_ = code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
}

void ReplacementFile::ReleaseFolderLock() {
  if (folderLock_ != kNoHandle) {
    ::ReleaseMutex(Handle(folderLock_));
    ::CloseHandle(Handle(folderLock_));
  }
  folderLock_ = kNoHandle;
}
