// File operations over POSIX calls.
#include "platform/os/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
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

// The system's rule for protected links (fs.protected_symlinks), kept whether or not
// the system keeps it: in a sticky folder that anyone may write, a link is followed only
// when it belongs to this user, to root or to the folder's owner. Anyone may plant a link
// there, and a save through it would replace whatever file it names that we may write.
bool MayFollow(const std::string& link, const struct stat& st, std::string& refusal) {
  if (st.st_uid == ::geteuid() || st.st_uid == 0) return true;
  const std::string folder = FolderOf(link);
  struct stat dir {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
  const bool openToAll = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  if (!openToAll || dir.st_uid == st.st_uid) return true;
  refusal = link + " is a link that another user made in a folder anyone may write: not followed";
  return false;
}

// Follows `path` through symbolic links to what is at the end, which need not exist.
// False when the links loop (or run too deep), one cannot be read, or one may not be
// followed (the reason in `refusal`).
bool FollowLinks(std::string path, std::string& end, std::string& refusal) {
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
    if (!MayFollow(path, st, refusal)) return false;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return false;
    link.resize(static_cast<std::size_t>(n));
    // A relative link is read from the folder that holds it.
    path = link.front() == '/' ? link : FolderOf(path) + link;
  }
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the open `fd` is still the file under `path`: another process may have removed
// or replaced the name since it was opened.
bool StillNamed(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(open, named);
}

// Temporaries of `name` in `folder` that no process holds: each save holds its own
// locked while it writes, so a lock that can be taken means a save that ended without
// finishing. The lock, unlike a process id, is seen across PID namespaces.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* e = ::readdir(dir)) {
    std::uint32_t pid = 0;
    if (!ParseTemporaryName(e->d_name, name, pid)) continue;
    const std::string path = folder + e->d_name;
    struct stat st {};
    // Only plain files of this user: a folder or another user's file is not ours.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      continue;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path)) ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

// How long a save waits for another copy's save in the same folder, and how often it
// looks: a save takes milliseconds, and a copy that holds the lock for longer (stopped in
// a debugger, say) must not stop this one from ending.
constexpr int kFolderLockTries = 200;
constexpr long kFolderLockPauseNs = 10'000'000;

// The folder's save lock, or -1 when it cannot be had; the save then goes on without.
int LockFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  for (int attempt = 0; attempt < kFolderLockTries; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    const timespec pause{0, kFolderLockPauseNs};
    ::nanosleep(&pause, nullptr);
  }
  ::close(fd);
  return -1;
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool ModifiedTime(const std::string& path, std::int64_t& nanoseconds) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  constexpr std::int64_t kNsPerSecond = 1'000'000'000;
  nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec;
  return true;
}

bool FileReader::Open(const std::string& path) {
  Close();
  // O_NONBLOCK: a FIFO under the settings name must not hang the start of the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // No file at all (nor a folder on the way to one): nothing is there to be refused.
    refused_ = errno != ENOENT && errno != ENOTDIR;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    refused_ = true;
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
  refused_ = false;
}

bool ReplacementFile::Begin(const std::string& directory, const std::string& name) {
  Discard();
  refusal_.clear();
  problem_.clear();
  noRoom_ = false;
  // Past the file-size limit the system would end the program; a write that fails is
  // what the caller can deal with.
  ::signal(SIGXFSZ, SIG_IGN);
  std::string target;
  if (!FollowLinks(directory + name, target, refusal_)) {
    problem_ = refusal_.empty() ? "its links loop" : refusal_;
    return false;
  }
  const std::string folder = FolderOf(target);
  const std::string targetName = target.substr(folder.size());
  if (target != directory + name) {
    struct stat dir {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) {
      problem_ = "it is a link into " + folder + ", which is not there";
      noRoom_ = true;
      return false;
    }
  }
  mode_t permissions = kReadWriteBits;
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (!S_ISREG(old.st_mode)) {
      problem_ = "it is no file";
      return false;
    }
    if (::faccessat(AT_FDCWD, target.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
      problem_ = std::strerror(errno);
      return false;
    }
    permissions = old.st_mode & kReadWriteBits;
  }
  folderLock_ = LockFolder(folder);
  RemoveStaleTemporaries(folder, targetName);
  std::random_device seed;
  std::mt19937 pick(seed());
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
    tempPath_ =
        TemporaryName(folder, targetName, static_cast<std::uint32_t>(::getpid()), pick());
    fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd < 0) {
      if (errno != EEXIST) {
        NoteFailure(errno);
        break;
      }
      continue;
    }
    // Another copy's cleaner may have met the new file before it was locked: then it
    // holds the lock or has removed the name, and this one tries a fresh name.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillNamed(fd, tempPath_)) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    if (problem_.empty()) problem_ = "no temporary file could be made beside it";
    tempPath_.clear();
    ReleaseFolderLock();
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
  if (!IsOpen()) return false;
  errno = 0;  // a write that takes nothing sets none
  if (WriteAll(Fd(handle_), bytes)) return true;
  if (errno != 0) {
    NoteFailure(errno);
  } else {
    problem_ = "the write went short";
  }
  return false;
}

bool ReplacementFile::Commit() {
  if (!IsOpen()) return false;
  // The new content must be on the disk before it takes the old file's name, or a crash
  // just after the rename could leave an empty file.
  // The temporary stays open, and so locked, until it has the target's name: closed
  // before, it would look like a leftover to another copy's cleaner.
  bool ok = ::fsync(Fd(handle_)) == 0 && ::rename(tempPath_.c_str(), targetPath_.c_str()) == 0;
  if (!ok) {
    NoteFailure(errno);
    ::unlink(tempPath_.c_str());
  }
  if (::close(Fd(handle_)) != 0 && ok) {
    NoteFailure(errno);
    ok = false;
  }
  handle_ = kNoHandle;
  if (ok) {
    // Make the rename itself durable; a directory that cannot be synced changes nothing.
    const int dir = ::open(directory_.empty() ? "." : directory_.c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  tempPath_.clear();
  targetPath_.clear();
  ReleaseFolderLock();
  return ok;
}

void ReplacementFile::Discard() {
  // Removed while still locked, so no cleaner meets it in between.
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  if (IsOpen()) ::close(Fd(handle_));
  handle_ = kNoHandle;
  tempPath_.clear();
  targetPath_.clear();
  ReleaseFolderLock();
}

void ReplacementFile::NoteFailure(int error) {
  problem_ = std::strerror(error);
  noRoom_ = error == ENOSPC || error == EDQUOT;
}

void ReplacementFile::ReleaseFolderLock() {
  if (folderLock_ != kNoHandle) ::close(Fd(folderLock_));
  folderLock_ = kNoHandle;
}
