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

bool IsRegularFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t cap, std::string& out) {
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
  out.clear();
  char buf[8192];
  bool ok = true;
  while (out.size() < cap) {
    const DWORD want = static_cast<DWORD>(std::min(sizeof buf, cap - out.size()));
    DWORD got = 0;
    if (!::ReadFile(file, buf, want, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    out.append(buf, got);
  }
  ::CloseHandle(file);
  return ok;
}

bool ReplacementFile::Begin(const std::string& directory, const std::string& name) {
  Discard();
  directory_ = directory;
  targetPath_ = directory + name;
  std::random_device seed;
  std::mt19937 pick(seed());
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && file == INVALID_HANDLE_VALUE;
       ++attempt) {
    tempPath_ = TemporaryName(directory, name, ::GetCurrentProcessId(), pick());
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
    targetPath_.clear();
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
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
