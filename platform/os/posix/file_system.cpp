// File operations over POSIX calls.
#include "platform/os/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>

namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Links followed before giving up: the system's own limit for a path.
constexpr int kMaxLinks = 40;
// The bits a settings file may take over from the one it replaces: read and write.
constexpr mode_t kReadWriteBits = 0666;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows `path` through symbolic links to what is at the end, which need not exist.
// False when the links loop (or run too deep) or one cannot be read.
bool FollowLinks(std::string path, std::string& end) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      end = path;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      end = path;
      return true;
    }
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return false;
    link.resize(static_cast<std::size_t>(n));
    // A relative link is read from the folder that holds it.
    path = link.front() == '/' ? link : FolderOf(path) + link;
  }
  return false;
}

bool ProcessRuns(std::uint32_t processId) {
  if (processId == 0 || processId > static_cast<std::uint32_t>(INT32_MAX)) return false;
  return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

// Temporaries of `name` in `folder` left by a replacement whose process has gone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const auto self = static_cast<std::uint32_t>(::getpid());
  while (const dirent* e = ::readdir(dir)) {
    std::uint32_t pid = 0;
    if (!ParseTemporaryName(e->d_name, name, pid) || pid == self || ProcessRuns(pid)) continue;
    const std::string path = folder + e->d_name;
    struct stat st {};
    // Only plain files of this user: a folder or another user's file is not ours.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool FileReader::Open(const std::string& path) {
  Close();
  // O_NONBLOCK: a FIFO under the settings name must not hang the start of the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

std::int64_t FileReader::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (!IsOpen()) return -1;
  for (;;) {
    const ssize_t n = ::pread(Fd(handle_), buffer, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

void FileReader::Close() {
  if (IsOpen()) ::close(Fd(handle_));
  handle_ = kNoHandle;
}

bool ReplacementFile::Begin(const std::string& directory, const std::string& name) {
  Discard();
  // Past the file-size limit the system would end the program; a write that fails is
  // what the caller can deal with.
  ::signal(SIGXFSZ, SIG_IGN);
  std::string target;
  if (!FollowLinks(directory + name, target)) return false;
  const std::string folder = FolderOf(target);
  const std::string targetName = target.substr(folder.size());
  mode_t permissions = kReadWriteBits;
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (!S_ISREG(old.st_mode)) return false;
    if (::faccessat(AT_FDCWD, target.c_str(), R_OK | W_OK, AT_EACCESS) != 0) return false;
    permissions = old.st_mode & kReadWriteBits;
  }
  RemoveStaleTemporaries(folder, targetName);
  std::random_device seed;
  std::mt19937 pick(seed());
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
    tempPath_ =
        TemporaryName(folder, targetName, static_cast<std::uint32_t>(::getpid()), pick());
    fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    tempPath_.clear();
    return false;
  }
  // Exactly the old bits, whatever the umask took away when the file was made.
  if (replacing) ::fchmod(fd, permissions);
  handle_ = fd;
  directory_ = folder;
  targetPath_ = target;
  return true;
}

bool ReplacementFile::Write(std::string_view bytes) {
  return IsOpen() && WriteAll(Fd(handle_), bytes);
}

bool ReplacementFile::Commit() {
  if (!IsOpen()) return false;
  // The new content must be on the disk before it takes the old file's name, or a crash
  // just after the rename could leave an empty file.
  bool ok = ::fsync(Fd(handle_)) == 0;
  ok = (::close(Fd(handle_)) == 0) && ok;
  handle_ = kNoHandle;
  if (ok && ::rename(tempPath_.c_str(), targetPath_.c_str()) == 0) {
    // Make the rename itself durable; a directory that cannot be synced changes nothing.
    const int dir = ::open(directory_.empty() ? "." : directory_.c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  } else {
    ::unlink(tempPath_.c_str());
    ok = false;
  }
  tempPath_.clear();
  targetPath_.clear();
  return ok;
}

void ReplacementFile::Discard() {
  if (IsOpen()) ::close(Fd(handle_));
  handle_ = kNoHandle;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  targetPath_.clear();
}
