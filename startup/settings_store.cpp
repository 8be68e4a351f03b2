#include "startup/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kSeparator[] = " = ";
// Attempts at a temporary name before giving up: a clash needs another writer using the
// same random suffix, so a handful is plenty.
constexpr int kTempNameAttempts = 16;

// Letters A to Z match either case; every other byte matches only itself, so names in
// other scripts or code pages are compared exactly.
char FoldAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Whole-name equality: a name in the file that is only the beginning of the requested one
// ("[Set]" for "Settings", an empty key before "=") is a different name.
bool NamesEqual(std::string_view inFile, std::string_view requested) {
  if (inFile.size() != requested.size()) return false;
  for (std::size_t i = 0; i < inFile.size(); ++i) {
    if (FoldAsciiLetter(inFile[i]) != FoldAsciiLetter(requested[i])) return false;
  }
  return true;
}

// Where the line that starts at `pos` ends, its line end included. An LF closes a line,
// and a CR straight after that LF still belongs to the same line end; a CR before the LF
// is text of the line.
std::size_t NextLineStart(const std::string& text, std::size_t pos) {
  const std::size_t lf = text.find('\n', pos);
  if (lf == std::string::npos) return text.size();
  std::size_t next = lf + 1;
  if (next < text.size() && text[next] == '\r') ++next;
  return next;
}

// Where the text of the line that starts at `pos` stops: at its LF or the text's end.
std::size_t LineTextEnd(const std::string& text, std::size_t pos) {
  const std::size_t lf = text.find('\n', pos);
  return lf == std::string::npos ? text.size() : lf;
}

bool IsBlankWithinLine(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The number as atoi reads it (leading blanks, a sign, digits), except that it never
// looks past its own line: an empty value reads as 0 rather than borrowing the next line's
// number. Values beyond 32 bits saturate at the range's ends instead of wrapping.
std::int32_t ParseNumber(const std::string& text, std::size_t pos, std::size_t end) {
  while (pos < end && IsBlankWithinLine(text[pos])) ++pos;
  bool negative = false;
  if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int64_t limit = negative ? -kMin : kMax;
  std::int64_t magnitude = 0;
  while (pos < end && text[pos] >= '0' && text[pos] <= '9') {
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > limit) magnitude = limit;  // stays saturated for the digits left
    ++pos;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads at most `cap` bytes of a regular file. False when it is no regular file (a
// directory or a pipe in its place) or cannot be read.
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

}  // namespace

SettingsStore::SettingsStore(std::string directory) : directory_(std::move(directory)) {
  if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
}

// A store dropped while writing has not finished its file: keep the old one.
SettingsStore::~SettingsStore() {
  if (mode_ == Mode::Writing) DiscardTemporary();
}

std::string SettingsStore::PathOf(const std::string& name) const { return directory_ + name; }

int SettingsStore::OpenSettings(const std::string& name) {
  CloseSettings();
  std::string text;
  if (!ReadRegularFile(PathOf(name), kMaxTextBytes, text)) return 0;
  // A zero byte ends the text, whatever follows it.
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  text_ = std::move(text);
  mode_ = Mode::Reading;
  group_ = 0;  // keys before any header can be read without selecting a group
  return 1;
}

int SettingsStore::CreateSettings(const std::string& name) {
  CloseSettings();
  targetPath_ = PathOf(name);
  // The new file keeps the old one's permissions; a first file gets the usual ones.
  mode_t permissions = 0666;
  struct stat old {};
  const bool replacing = ::stat(targetPath_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < kTempNameAttempts && fd_ < 0; ++attempt) {
    tempPath_ = directory_ + "." + name + "." + std::to_string(::getpid()) + "." +
                std::to_string(pick() % 1000000) + ".tmp";
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    tempPath_.clear();
    targetPath_.clear();
    return 0;
  }
  if (replacing) ::fchmod(fd_, old.st_mode & 07777);
  mode_ = Mode::Writing;
  writeFailed_ = false;
  return 1;
}

int SettingsStore::SelectGroup(const std::string& name) {
  group_ = kNoGroup;
  if (mode_ == Mode::Closed) return 0;
  if (mode_ == Mode::Writing) {
    WriteLine("[" + name + "]");
    return 1;
  }
  for (std::size_t line = 0; line < text_.size(); line = NextLineStart(text_, line)) {
    if (text_[line] != '[') continue;
    const std::size_t textEnd = LineTextEnd(text_, line);
    // Without a "]" the name runs to the LF, so a CR of the line end becomes part of it.
    std::size_t close = text_.find(']', line + 1);
    if (close == std::string::npos || close > textEnd) close = textEnd;
    const std::string_view header(text_.data() + line + 1, close - line - 1);
    if (!header.empty() && NamesEqual(header, name)) {
      group_ = NextLineStart(text_, line);
      return 1;
    }
  }
  return 0;
}

std::int32_t SettingsStore::ReadSetting(const std::string& key, std::int32_t fallback) const {
  if (mode_ != Mode::Reading || group_ == kNoGroup || key.empty()) return fallback;
  for (std::size_t line = group_; line < text_.size(); line = NextLineStart(text_, line)) {
    if (text_[line] == '[') return fallback;  // the next group begins
    const std::size_t textEnd = LineTextEnd(text_, line);
    std::size_t pos = line;
    // Only spaces are skipped: a tab before a key makes it part of the key.
    while (pos < textEnd && text_[pos] == ' ') ++pos;
    if (pos < textEnd && text_[pos] == ';') continue;
    const std::size_t keyStart = pos;
    while (pos < textEnd && text_[pos] != ' ' && text_[pos] != '=') ++pos;
    const std::string_view lineKey(text_.data() + keyStart, pos - keyStart);
    while (pos < textEnd && text_[pos] == ' ') ++pos;
    if (pos >= textEnd || text_[pos] != '=') continue;
    if (!NamesEqual(lineKey, key)) continue;
    ++pos;
    while (pos < textEnd && text_[pos] == ' ') ++pos;
    return ParseNumber(text_, pos, textEnd);
  }
  return fallback;
}

void SettingsStore::WriteSetting(const std::string& key, std::int32_t value) {
  if (mode_ != Mode::Writing || key.empty()) return;
  WriteLine(key + kSeparator + std::to_string(value));
}

// Each line goes to the temporary at once; a line that fails spoils the whole save.
void SettingsStore::WriteLine(const std::string& line) {
  if (writeFailed_) return;
  if (!WriteAll(fd_, line + kLineEnd)) writeFailed_ = true;
}

void SettingsStore::CloseSettings() {
  if (mode_ == Mode::Writing) {
    // The new content must be on the disk before it takes the old file's name, or a crash
    // just after the rename could leave an empty file.
    bool ok = !writeFailed_ && ::fsync(fd_) == 0;
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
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
    }
    tempPath_.clear();
    targetPath_.clear();
  }
  mode_ = Mode::Closed;
  text_.clear();
  text_.shrink_to_fit();
  group_ = kNoGroup;
}

void SettingsStore::DiscardTemporary() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  targetPath_.clear();
  mode_ = Mode::Closed;
}
