// The settings store: a sections-and-keys file read a window at a time, or written whole.
#include "startup/settings_store.h"

#include <algorithm>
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
// Where a name ends, besides the end of its line: a key's at a space or "=", a group's at
// "]".
constexpr std::string_view kKeyNameEnds = " =";
constexpr std::string_view kHeaderNameEnd = "]";

// Letters A to Z match either case; every other byte matches only itself, so names in
// other scripts or code pages are compared exactly.
char FoldAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Whole names only: a name in the file that is just the beginning of the wanted one
// ("[Set]" for "Settings") is another name.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldAsciiLetter(x) == FoldAsciiLetter(y);
         });
}

// The text of the file, byte by byte, through a window of kReadWindowBytes that moves
// along it: memory stays the same whatever the file's size. The text ends at the file's
// end, at its first zero byte (whatever follows is hidden), or where the file cannot be
// read any further.
class TextCursor {
 public:
  TextCursor(FileReader& file, std::uint64_t start)
      : file_(file), window_(SettingsStore::kReadWindowBytes), base_(start) {}

  // The next byte, or -1 at the end of the text.
  int Peek() { return next_ != end_ ? static_cast<unsigned char>(*next_) : Refill(); }
  // Steps over the byte that Peek gave.
  void Next() { ++next_; }
  std::uint64_t Position() const {
    return base_ + static_cast<std::uint64_t>(next_ - window_.data());
  }

  // To the start of the next line. An LF closes a line, and a CR straight after that LF
  // still belongs to the same line end; a CR before the LF is text of the line.
  void SkipLine() {
    // Most lines end soon: a few bytes are looked at one by one before memchr is asked.
    constexpr std::ptrdiff_t kNearBytes = 16;
    for (;;) {
      if (Peek() < 0) return;
      const char* near = end_ - next_ > kNearBytes ? next_ + kNearBytes : end_;
      while (next_ != near && *next_ != '\n') ++next_;
      if (next_ == near) {
        const void* lf = std::memchr(next_, '\n', static_cast<std::size_t>(end_ - next_));
        next_ = lf != nullptr ? static_cast<const char*>(lf) : end_;
      }
      if (next_ != end_) break;
    }
    Next();  // the LF
    if (Peek() == '\r') Next();
  }

  void SkipSpaces() {
    while (Peek() == ' ') Next();
  }

  // The name from here up to (not into) a byte of `ends`, an LF or the end of the text,
  // in `name` until the cursor moves on. False, and the cursor inside the name, once it
  // runs longer than `longest`: no wanted name can be that one, so a line of one huge
  // name costs no more than a short one.
  bool ReadName(std::string_view ends, std::size_t longest, std::string_view& name) {
    // Mostly the window holds the whole name, and it is looked at there.
    const char* stop = NameEnd(next_, std::min<std::size_t>(end_ - next_, longest + 1), ends);
    if (stop == end_) return ReadCutName(ends, longest, name);
    name = std::string_view(next_, static_cast<std::size_t>(stop - next_));
    next_ = stop;
    return name.size() <= longest;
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
  // A loop rather than find, which calls memchr: that costs more than two compares.
  static bool IsOneOf(int c, std::string_view bytes) {
    for (const char b : bytes) {
      if (c == static_cast<unsigned char>(b)) return true;
    }
    return false;
  }

  // Where the name at `from` ends within `room` bytes: at a byte of `ends`, an LF, or
  // `from + room`.
  static const char* NameEnd(const char* from, std::size_t room, std::string_view ends) {
    const char* p = from;
    while (p != from + room && *p != '\n' && !IsOneOf(*p, ends)) ++p;
    return p;
  }

  // ReadName when the window's edge falls inside the name: the pieces are put together.
  bool ReadCutName(std::string_view ends, std::size_t longest, std::string_view& name) {
    cutName_.clear();
    while (Peek() >= 0) {
      const char* start = next_;
      next_ = NameEnd(start, std::min<std::size_t>(end_ - next_, longest + 1 - cutName_.size()),
                      ends);
      cutName_.append(start, next_);
      if (cutName_.size() > longest) return false;
      if (next_ != end_) break;
    }
    name = cutName_;
    return true;
  }

  static bool IsBlankWithinLine(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  }

  // Moves the window on to the text after it: its first byte, or -1 at the end.
  int Refill() {
    if (ended_) return -1;
    base_ += static_cast<std::uint64_t>(end_ - window_.data());
    next_ = end_ = window_.data();
    const std::int64_t n = file_.ReadAt(base_, window_.data(), window_.size());
    if (n <= 0) {
      ended_ = true;
      return -1;
    }
    end_ += n;
    if (const void* zero = std::memchr(next_, '\0', static_cast<std::size_t>(n))) {
      end_ = static_cast<const char*>(zero);
      ended_ = true;
    }
    return next_ != end_ ? static_cast<unsigned char>(*next_) : -1;
  }

  FileReader& file_;
  std::vector<char> window_;
  std::uint64_t base_;                       // file offset of window_[0]
  const char* next_ = window_.data();        // the next byte in the window
  const char* end_ = window_.data();         // past the window's last byte of text
  bool ended_ = false;                       // nothing more after this window
  std::string cutName_;                      // a name that the window's edge cut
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
  if (!reader_.Open(PathOf(name))) return 0;
  mode_ = Mode::Reading;
  group_ = 0;  // keys before any header can be read without selecting a group
  return 1;
}

int SettingsStore::CreateSettings(const std::string& name) {
  CloseSettings();
  saveProblem_.clear();
  saveNoRoom_ = false;
  if (!replacement_.Begin(directory_, name)) {
    saveProblem_ = replacement_.Problem();
    saveNoRoom_ = replacement_.NoRoomHere();
    return 0;
  }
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
  // A header is a line whose very first byte is "["; its name runs to the first "]", or
  // without one to the LF (so a CR of the line end becomes part of it). The first header
  // of that name wins; an empty name is never a group.
  if (name.empty()) return 0;
  TextCursor text(reader_, 0);
  std::string_view header;
  while (text.Peek() >= 0) {
    if (text.Peek() == '[') {
      text.Next();
      if (text.ReadName(kHeaderNameEnd, name.size(), header) && SameName(header, name)) {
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
  ReadSettingValues(&request, 1);
  return request.value;
}

void SettingsStore::ReadSettingValues(SettingRequest* requests, std::size_t count) const {
  // The keys not found yet; an empty key is never found.
  std::vector<SettingRequest*> open;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    requests[i].value = requests[i].fallback;
    if (requests[i].key.empty()) continue;
    open.push_back(&requests[i]);
    longest = std::max(longest, requests[i].key.size());
  }
  if (mode_ != Mode::Reading || group_ == kNoGroup) return;
  // The bytes an asked key opens with, in either case, and the lengths asked: any other
  // line is passed over at its first byte or at the end of its name.
  bool opens[256] = {};
  std::vector<bool> lengths(longest + 1);
  for (const SettingRequest* r : open) {
    const auto b = static_cast<unsigned char>(FoldAsciiLetter(r->key[0]));
    opens[b] = true;
    opens[b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b] = true;
    lengths[r->key.size()] = true;
  }
  TextCursor text(reader_, group_);
  std::string_view key;
  while (!open.empty()) {
    const int first = text.Peek();
    if (first < 0 || first == '[') break;  // the end, or the next group begins
    // Only spaces are skipped: a tab before a key makes it part of the key.
    text.SkipSpaces();
    const int opening = text.Peek();
    if (opening < 0) break;
    if (opening == ';' || !opens[opening] || !text.ReadName(kKeyNameEnds, longest, key)) {
      text.SkipLine();  // a comment, or a name that is none of the keys asked
      continue;
    }
    // The keys it names (the same key may be asked twice) go to the end of `open`, at
    // once: the name lives in the window, which moves on with the cursor.
    const auto named =
        lengths[key.size()]
            ? std::partition(open.begin(), open.end(),
                             [key](const SettingRequest* r) { return !SameName(r->key, key); })
            : open.end();
    if (named == open.end()) {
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
    for (auto r = named; r != open.end(); ++r) (*r)->value = value;
    open.erase(named, open.end());
    text.SkipLine();
  }
}

void SettingsStore::WriteSetting(const std::string& key, std::int32_t value) {
  if (mode_ != Mode::Writing || key.empty()) return;
  WriteLine(key + kSeparator + std::to_string(value));
}

// Each line goes to the temporary at once; a line that fails spoils the whole save.
void SettingsStore::WriteLine(const std::string& line) {
  if (writeFailed_) return;
  if (!replacement_.Write(line + kLineEnd)) writeFailed_ = true;
}

void SettingsStore::CloseSettings() {
  if (mode_ == Mode::Writing) {
    // A line that did not go out spoils the save; otherwise the new file replaces the old.
    const bool saved = !writeFailed_ && replacement_.Commit();
    if (!saved) {
      saveProblem_ = replacement_.Problem().empty() ? "the file could not be written"
                                                    : replacement_.Problem();
      saveNoRoom_ = replacement_.NoRoomHere();
      replacement_.Discard();
    }

  }
  mode_ = Mode::Closed;
  reader_.Close();
  group_ = kNoGroup;
}

void SettingsStore::DiscardTemporary() {
  replacement_.Discard();
  mode_ = Mode::Closed;
}
