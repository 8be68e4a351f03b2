#include "startup/settings_store.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "platform/os/file_system.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kSeparator[] = " = ";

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
  text_.clear();
  text_.shrink_to_fit();
  group_ = kNoGroup;
}

void SettingsStore::DiscardTemporary() {
  file_.Discard();
  mode_ = Mode::Closed;
}
