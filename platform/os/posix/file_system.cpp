// File operations over POSIX calls.
#include "platform/os/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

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

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t cap, std::string& out) {
  // O_NONBLOCK: a FIFO under the settings name must not hang the start of the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out.clear();
  char buf[8192];
  while (out.size() < cap) {
    const std::size_t want = std::min(sizeof buf, cap - out.size());
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReplacementFile::Begin(const std::string& directory, const std::string& name) {
  Discard();
  directory_ = directory;
  targetPath_ = directory + name;
  // The new file keeps the old one's permissions; a first file gets the usual ones.
  mode_t permissions = 0666;
  struct stat old {};
  const bool replacing = ::stat(targetPath_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::random_device seed;
  std::mt19937 pick(seed());
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
    tempPath_ = TemporaryName(directory, name, static_cast<std::uint32_t>(::getpid()), pick());
    fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    tempPath_.clear();
    targetPath_.clear();
    return false;
  }
  if (replacing) ::fchmod(fd, old.st_mode & 07777);
  handle_ = fd;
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
