#include "startup/settings_store.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/file_system.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kSeparator[] = " = ";

// Letters A to Z match either case; every other byte matches only itself, so names in
// other scripts or code pages are compared exactly.
char FoldAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Reading the text byte by byte through a window onto the file. The text ends at the
// file's end, at its first zero byte (whatever follows it is hidden), or where the file
// cannot be read any further.
class TextCursor {
 public:
  TextCursor(FileReader& file, std::uint64_t start) : file_(file), base_(start) {}

  // The next byte, or -1 at the end of the text.
  int Peek() {
    if (index_ == size_ && !Fill()) return -1;
    return static_cast<unsigned char>(window_[index_]);
  }
  // Steps over the byte that Peek gave.
  void Next() { ++index_; }
  std::uint64_t Position() const { return base_ + index_; }

  // To the start of the next line. An LF closes a line, and a CR straight after that LF
  // still belongs to the same line end; a CR before the LF is text of the line.
  void SkipLine() {
    for (;;) {
      if (index_ == size_ && !Fill()) return;
      const char* from = window_.data() + index_;
      const void* lf = std::memchr(from, '\n', size_ - index_);
      if (lf == nullptr) {
        index_ = size_;
        continue;
      }
      index_ += static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1;
      break;
    }
    if (Peek() == '\r') Next();
  }

  void SkipSpaces() {
    while (Peek() == ' ') Next();
  }

  // Reads a name from here up to (not into) the first of `stops`, a LF or the end, and
  // tells which of the `wanted` names it equals, as a set of bits (bit i: wanted[i]; at
  // most 64 names), letters A to Z compared without regard to case; every other byte
  // matches only itself, so names in other scripts or code pages are compared exactly.
  // Whole-name equality: a name in the file that is only the beginning of a wanted one
  // ("[Set]" for "Settings", an empty key before "=") is another name. Once no wanted
  // name is left it stops, inside the name: a line of another name is skipped whole by
  // the caller, and a file of long names costs no more than one of short.
  std::uint64_t MatchName(std::string_view stops, const std::string_view* wanted,
                          std::size_t count) {
    std::uint64_t alive = count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    std::size_t length = 0;
    for (int b = Peek(); b >= 0 && b != '\n' && !IsStop(b, stops); b = Peek()) {
      const char folded = FoldAsciiLetter(static_cast<char>(b));
      for (std::size_t i = 0; i < count; ++i) {
        if (length >= wanted[i].size() || folded != FoldAsciiLetter(wanted[i][length])) {
          alive &= ~(std::uint64_t{1} << i);
        }
      }
      if (alive == 0) return 0;
      ++length;
      Next();
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (wanted[i].size() != length) alive &= ~(std::uint64_t{1} << i);
    }
    return alive;
  }

  bool NameEquals(std::string_view stops, std::string_view wanted) {
    return MatchName(stops, &wanted, 1) != 0;
  }

  // The number as atoi reads it (leading blanks, a sign, digits), except that it never
  // looks past its own line: an empty value reads as 0 rather than borrowing the next
  // line's number. Values beyond 32 bits saturate at the range's ends instead of wrapping.
  std::int32_t Number() {
    while (IsBlankWithinLine(Peek())) Next();
    bool negative = false;
    if (Peek() == '+' || Peek() == '-') {
      negative = Peek() == '-';
      Next();
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int64_t limit = negative ? -kMin : kMax;
    std::int64_t magnitude = 0;
    for (int b = Peek(); b >= '0' && b <= '9'; b = Peek()) {
      magnitude = magnitude * 10 + (b - '0');
      if (magnitude > limit) magnitude = limit;  // stays saturated for the digits left
      Next();
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  }

 private:
  // A loop rather than find: find calls memchr, which costs more than two compares.
  static bool IsStop(int c, std::string_view stops) {
    for (const char stop : stops) {
      if (c == static_cast<unsigned char>(stop)) return true;
    }
    return false;
  }

  static bool IsBlankWithinLine(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  }

  bool Fill() {
    if (ended_) return false;
    base_ += size_;
    index_ = 0;
    size_ = 0;
    if (window_.empty()) window_.resize(SettingsStore::kReadWindowBytes);
    const std::int64_t n = file_.ReadAt(base_, window_.data(), window_.size());
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    size_ = static_cast<std::size_t>(n);
    if (const void* zero = std::memchr(window_.data(), '\0', size_)) {
      size_ = static_cast<std::size_t>(static_cast<const char*>(zero) - window_.data());
      ended_ = true;
    }
    return size_ > 0;
  }

  FileReader& file_;
  std::vector<char> window_;
  std::uint64_t base_;     // file offset of window_[0]
  std::size_t index_ = 0;  // next byte in the window
  std::size_t size_ = 0;   // bytes of text in the window
  bool ended_ = false;     // nothing more after this window
};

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
  if (!text_.Open(PathOf(name))) return 0;
  mode_ = Mode::Reading;
  group_ = 0;  // keys before any header can be read without selecting a group
  return 1;
}

int SettingsStore::CreateSettings(const std::string& name) {
  CloseSettings();
  if (!file_.Begin(directory_, name)) return 0;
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
  TextCursor text(text_, 0);
  while (text.Peek() >= 0) {
    // A header is a line whose very first byte is "["; its name runs to the first "]",
    // or without one to the LF (so a CR of the line end becomes part of it). The first
    // header of that name wins.
    if (text.Peek() == '[') {
      text.Next();
      if (text.NameEquals("]", name) && !name.empty()) {
        text.SkipLine();
        group_ = text.Position();
        return 1;
      }
    }
    text.SkipLine();
  }
  return 0;
}

std::int32_t SettingsStore::ReadSetting(const std::string& key, std::int32_t fallback) const {
  SettingRequest request{key, fallback};
  ReadSettings(&request, 1);
  return request.value;
}

void SettingsStore::ReadSettings(SettingRequest* requests, std::size_t count) const {
  constexpr std::size_t kNamesAPass = 64;  // one bit each in MatchName's answer
  for (std::size_t i = 0; i < count; ++i) requests[i].value = requests[i].fallback;
  if (mode_ != Mode::Reading || group_ == kNoGroup) return;
  for (std::size_t from = 0; from < count; from += kNamesAPass) {
    // The keys still to find in this pass; an empty key is never found.
    std::string_view open[kNamesAPass];
    SettingRequest* asked[kNamesAPass];
    std::size_t left = 0;
    for (std::size_t i = from; i < count && i < from + kNamesAPass; ++i) {
      if (requests[i].key.empty()) continue;
      open[left] = requests[i].key;
      asked[left++] = &requests[i];
    }
    TextCursor text(text_, group_);
    for (int first = text.Peek(); first >= 0 && left > 0; first = text.Peek()) {
      if (first == '[') break;  // the next group begins
      // Only spaces are skipped: a tab before a key makes it part of the key.
      text.SkipSpaces();
      if (text.Peek() == ';') {
        text.SkipLine();
        continue;
      }
      std::uint64_t found = text.MatchName(" =", open, left);
      if (found == 0) {
        text.SkipLine();  // a key not asked, or no longer: the first matching line wins
        continue;
      }
      text.SkipSpaces();
      if (text.Peek() != '=') {
        text.SkipLine();  // no setting
        continue;
      }
      text.Next();
      text.SkipSpaces();
      const std::int32_t value = text.Number();
      // Every key this line answers (the same key may be asked twice) leaves the pass.
      std::size_t kept = 0;
      for (std::size_t i = 0; i < left; ++i, found >>= 1) {
        if ((found & 1) != 0) {
          asked[i]->value = value;
        } else {
          open[kept] = open[i];
          asked[kept++] = asked[i];
        }
      }
      left = kept;
      text.SkipLine();
    }
  }
}

void SettingsStore::WriteSetting(const std::string& key, std::int32_t value) {
  if (mode_ != Mode::Writing || key.empty()) return;
  WriteLine(key + kSeparator + std::to_string(value));
}

// Each line goes to the temporary at once; a line that fails spoils the whole save.
void SettingsStore::WriteLine(const std::string& line) {
  if (writeFailed_) return;
  if (!file_.Write(line + kLineEnd)) writeFailed_ = true;
}

void SettingsStore::CloseSettings() {
  if (mode_ == Mode::Writing) {
    // A line that did not go out spoils the save; otherwise the new file replaces the old.
    if (writeFailed_) {
      file_.Discard();
    } else {
      file_.Commit();
    }
  }
  mode_ = Mode::Closed;
  text_.Close();
  group_ = kNoGroup;
}

void SettingsStore::DiscardTemporary() {
  file_.Discard();
  mode_ = Mode::Closed;
}
