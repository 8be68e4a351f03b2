#include "startup/settings_store.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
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
// "]". The window's filter and the byte-by-byte reader both stop there.
constexpr std::string_view kKeyNameEnds = " =";
constexpr std::string_view kHeaderNameEnd = "]";

// Letters A to Z match either case; every other byte matches only itself, so names in
// other scripts or code pages are compared exactly.
char FoldAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// What makes a line worth a closer look, so that the lines that cannot matter are passed
// over a window at a time instead of byte by byte: a long run of short lines costs about
// what one long line costs.
//
// Keys: a line matters when its very first byte is "[" (the next group), or when after
// spaces it opens with the first two bytes of a wanted key (or its first, for a key of one
// byte). Headers: when it opens with "[" and the first byte of the group's name. Letters
// compare without regard to case. Either way the line's name is then compared in the
// window, and only a line that may really be wanted goes the byte-by-byte way.
struct LineFilter {
  enum class Kind { Keys, Headers };
  using Block = unsigned char __attribute__((vector_size(16)));
  static constexpr std::size_t kListBytes = 4;
  static constexpr unsigned char kBit5 = 0x20;
  // A list of bytes to compare with, each with bit 5 set (so "u" stands for "u" and "U",
  // "{" for "[" and "{"), each in every lane of a block. The free places hold 0, which no
  // byte with bit 5 set equals.
  struct List {
    Block lanes[kListBytes] = {};
    bool has[256] = {};  // the bytes, in both forms, for the search without blocks
    std::size_t count = 0;
    bool full = false;  // more bytes than blocks

    void Add(unsigned char byte) {
      const unsigned char folded = byte | kBit5;
      if (has[folded]) return;
      has[folded] = true;
      has[folded & ~kBit5] = true;
      if (count < kListBytes) {
        lanes[count++] = Splat(folded);
      } else {
        full = true;
      }
    }
    // The lanes equal to one of the first `n` bytes (the others being free).
    template <std::size_t n>
    auto Hits(Block bytes) const {
      auto hits = bytes == lanes[0];
      for (std::size_t k = 1; k < n; ++k) hits |= bytes == lanes[k];
      return hits;
    }
  };

  Kind kind;
  const std::string_view* names;  // the wanted keys, or the one group's name
  std::size_t count;
  // A line's opening is found where a byte of `alone` stands, or a byte of `first`
  // followed by one of `second`.
  List alone, first, second;
  bool opens[256] = {};  // the bytes a wanted key can begin with
  // Where a name ends (a key at a space, "=" or LF, a group's at "]" or LF), and the
  // longest name wanted: a name in the file that runs longer is none of them.
  bool stop[256] = {};
  Block stops[3] = {};  // the same bytes, a block each (one repeated for a group's name)
  std::size_t longest = 0;
  // When every name is shorter than a block: each name folded, and the lanes past its end
  // all ones, for comparing a whole name at once.
  static constexpr std::size_t kMaxNames = 64;
  bool shortNames = false;
  Block nameLanes[kMaxNames] = {};
  Block beyond[kMaxNames] = {};
  // False when a byte that opens a line could also be a space, a CR or an LF, which the
  // look back from it cannot tell apart; then every line goes the byte-by-byte way.
  bool usable = true;

  LineFilter(Kind k, const std::string_view* wanted, std::size_t n)
      : kind(k), names(wanted), count(n) {
    const std::string_view ends = kind == Kind::Keys ? kKeyNameEnds : kHeaderNameEnd;
    // The LF ends every name; it fills the places the kind's own bytes leave.
    for (std::size_t i = 0; i < std::size(stops); ++i) {
      const unsigned char b = i < ends.size() ? static_cast<unsigned char>(ends[i]) : '\n';
      stop[b] = true;
      stops[i] = Splat(b);
    }
    for (std::size_t i = 0; i < n; ++i) longest = std::max(longest, wanted[i].size());
    shortNames = longest < sizeof(Block) && n <= kMaxNames &&
                 std::endian::native == std::endian::little;
    for (std::size_t i = 0; shortNames && i < n; ++i) {
      for (std::size_t j = 0; j < sizeof(Block); ++j) {
        if (j < wanted[i].size()) {
          nameLanes[i][j] = static_cast<unsigned char>(FoldAsciiLetter(wanted[i][j]));
        } else {
          beyond[i][j] = 0xFF;
        }
      }
    }
    if (kind == Kind::Headers) {
      if (n == 1 && !wanted[0].empty()) {
        first.Add('[');
        second.Add(static_cast<unsigned char>(wanted[0][0]));
      } else {
        alone.Add('[');
      }
      return;
    }
    alone.Add('[');
    // Names that no line can give need no search: a key is read after the spaces and up
    // to a space, "=" or LF, and a line of ";" is a comment.
    bool pairs = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (!Findable(wanted[i])) continue;
      const unsigned char b = static_cast<unsigned char>(wanted[i][0]);
      opens[b] = true;
      if ((b | kBit5) >= 'a' && (b | kBit5) <= 'z') opens[b ^ kBit5] = true;  // the other case
      if (wanted[i].size() < 2) pairs = false;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!Findable(wanted[i])) continue;
      const unsigned char b = static_cast<unsigned char>(wanted[i][0]);
      if (pairs) {
        first.Add(b);
        second.Add(static_cast<unsigned char>(wanted[i][1]));
      } else {
        alone.Add(b);
      }
    }
    for (const List* list : {&alone, &first}) {
      for (const unsigned char c : {' ', '\r', '\n'}) {
        if (list->has[c]) usable = false;
      }
    }
  }

  // Where the first of the sixteen bytes at `p` that ends a name stands (16: none does).
  std::size_t FirstStop(const char* p) const {
    Block bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const auto hits = (bytes == stops[0]) | (bytes == stops[1]) | (bytes == stops[2]);
    std::uint64_t half[2];
    std::memcpy(half, &hits, sizeof half);
    if (half[0] != 0) return std::countr_zero(half[0]) / 8;
    if (half[1] != 0) return 8 + std::countr_zero(half[1]) / 8;
    return sizeof(Block);
  }
  // Which names of `length` bytes the sixteen bytes at `p` begin with, letters compared
  // as FoldAsciiLetter folds them.
  std::uint64_t SameNames(const char* p, std::size_t length) const {
    Block bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const Block small = Splat(0x20) & ((bytes >= Splat('a')) & (bytes <= Splat('z')));
    const Block folded = bytes - small;
    std::uint64_t found = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (names[i].size() != length) continue;
      const auto same = (folded == nameLanes[i]) | beyond[i];
      std::uint64_t half[2];
      std::memcpy(half, &same, sizeof half);
      if ((half[0] & half[1]) == ~std::uint64_t{0}) found |= std::uint64_t{1} << i;
    }
    return found;
  }
  // Whether the two bytes at `p` are an opening that Find finds.
  bool Opens(const char* p) const {
    const unsigned char b = static_cast<unsigned char>(p[0]);
    return alone.has[b] || (first.has[b] && second.has[static_cast<unsigned char>(p[1])]);
  }
  static bool Findable(std::string_view key) {
    if (key.empty()) return false;
    const char b = key[0];
    return b != '\0' && b != ' ' && b != '=' && b != '\n' && b != ';';
  }
  static Block Splat(unsigned char byte) {
    Block block;
    for (std::size_t j = 0; j < sizeof(Block); ++j) block[j] = byte;
    return block;
  }
  // The first index in [from, end) where a line's opening is found, or `end`. An opening
  // that the window cuts is not found: the last line of a window is the caller's anyway.
  std::size_t Find(const char* w, std::size_t from, std::size_t end) const;
  // Find's search by blocks, comparing each with `n` bytes a list: from `i` on, the first
  // block's index that holds an opening, or the first place where no whole block is left.
  template <std::size_t n>
  std::size_t FindInBlocks(const char* w, std::size_t i, std::size_t end) const;
};

template <std::size_t n>
std::size_t LineFilter::FindInBlocks(const char* w, std::size_t i, std::size_t end) const {
  constexpr std::size_t kBlock = sizeof(Block);
  const Block bit5 = Splat(kBit5);
  for (; i + kBlock < end; i += kBlock) {
    Block here;
    Block after;
    std::memcpy(&here, w + i, kBlock);
    std::memcpy(&after, w + i + 1, kBlock);
    here |= bit5;
    after |= bit5;
    const auto hits = alone.Hits<n>(here) | (first.Hits<n>(here) & second.Hits<n>(after));
    std::uint64_t half[2];
    std::memcpy(half, &hits, sizeof half);
    if ((half[0] | half[1]) != 0) {
      return i + (half[0] != 0 ? std::countr_zero(half[0]) / 8
                               : 8 + std::countr_zero(half[1]) / 8);
    }
  }
  return i;
}

// Sixteen bytes at a time, as the compiler's vector types allow on every target, each byte
// with bit 5 set compared with the lists.
std::size_t LineFilter::Find(const char* w, std::size_t from, std::size_t end) const {
  std::size_t i = from;
  if (!alone.full && !first.full && !second.full &&
      std::endian::native == std::endian::little) {
    // As few compares as the longest list needs.
    const std::size_t widest = std::max({alone.count, first.count, second.count});
    if (widest <= 1) {
      i = FindInBlocks<1>(w, i, end);
    } else if (widest <= 2) {
      i = FindInBlocks<2>(w, i, end);
    } else {
      i = FindInBlocks<kListBytes>(w, i, end);
    }
  }
  for (; i + 1 < end; ++i) {
    if (Opens(w + i)) return i;
  }
  return end;
}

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
    std::uint64_t alive = AllOf(count);
    std::size_t length = 0;
    for (;;) {
      if (index_ == size_ && !Fill()) break;
      const char* from = window_.data() + index_;
      const char* end = window_.data() + size_;
      const char* stop = NameStep(from, end, stops, wanted, count, alive, length);
      index_ += static_cast<std::size_t>(stop - from);
      if (stop != end) break;
    }
    return alive == 0 ? 0 : WholeNames(alive, length, wanted, count);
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

  // From the start of a line, passes over the lines of the window that cannot matter (see
  // LineFilter). True: here starts a line for the byte-by-byte way (one that may matter,
  // one that the window cuts, or the end of the text). False: here is inside, or at the LF
  // of, a line that cannot matter, which the caller ends with SkipLine since its end may lie
  // past the window (and a CR after that LF in the next one).
  bool PassLinesThatCannotMatter(const LineFilter& filter) {
    constexpr std::size_t kNearLineEnd = 16;
    if (!filter.usable) return true;
    if (index_ == size_ && !Fill()) return true;
    const char* w = window_.data();
    const std::size_t end = size_;
    const bool keys = filter.kind == LineFilter::Kind::Keys;
    std::size_t line = index_;
    for (;;) {
      // `line` starts a line, inside the window. Judge it; `lo` is then the byte of it that
      // the look back below never passes (for keys, its first byte other than a space), and
      // `from` where the search for the next line that may matter goes on.
      std::size_t lo = line;
      std::size_t nameAt = line;  // the line's name, when it may be a wanted one
      bool named = false;
      if (keys) {
        while (lo < end && w[lo] == ' ') ++lo;
        if (lo == end) return Stay(line, true);
        if (lo == line && w[lo] == '[') return Stay(line, true);  // the next group
        nameAt = lo;
        named = filter.opens[static_cast<unsigned char>(w[lo])];
      } else if (w[line] == '[') {
        nameAt = line + 1;
        named = true;
      }
      std::size_t from = lo + 1;
      if (named) {
        if (NameHere(w, nameAt, end, filter, from) != 0) {
          // A wanted key counts only with "=" after the spaces; a header, as it is.
          if (!keys) return Stay(line, true);
          while (from < end && w[from] == ' ') ++from;
          if (from == end || w[from] == '=') return Stay(line, true);
        }
        // Not wanted. When its LF is near and the next line opens like a wanted one too (a
        // run of near misses, which a hostile file may hold), that line comes at once.
        const std::size_t near = std::min(end, from + kNearLineEnd);
        std::size_t lf = from;
        while (lf < near && w[lf] != '\n') ++lf;
        if (lf < near && lf + 2 < end && filter.Opens(w + lf + 1)) {
          line = lf + 1;
          continue;
        }
      }
      std::size_t next;  // the LF that ends a line that cannot matter
      const std::size_t hit = filter.Find(w, from, end);
      if (hit == end) {
        // No line after this one opens with a searched byte in the window: on to the
        // start of the last line that the window cuts.
        next = LastLineEnd(w, lo, end);
        if (next == end) return Stay(end, false);  // this line runs on past the window
      } else {
        // The found byte opens a line when only spaces (for keys) stand between it and an
        // LF, or a CR right after an LF, that lie in what was already searched.
        std::size_t q = hit;
        if (keys) {
          while (q > lo && w[q - 1] == ' ') --q;
        }
        if (q > lo &&
            (w[q - 1] == '\n' || (w[q - 1] == '\r' && q - 1 > lo && w[q - 2] == '\n'))) {
          line = q;
          continue;
        }
        // Inside a line that cannot matter: nothing before its LF can open one.
        const void* lf = std::memchr(w + hit + 1, '\n', end - hit - 1);
        if (lf == nullptr) return Stay(end, false);
        next = static_cast<std::size_t>(static_cast<const char*>(lf) - w);
      }
      // `next` is an LF; the line after it begins past a CR that follows straight away.
      if (next + 1 == end) return Stay(next, false);
      line = next + 1;
      if (w[line] == '\r') ++line;
      if (line == end) return Stay(line, true);
    }
  }

 private:
  static std::uint64_t AllOf(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
  }

  // One window's part of a name: steps over its bytes in [p, end) up to a stop, an LF, or
  // the byte where no wanted name is left, and gives where it stopped (`end` when the
  // window ran out first).
  static const char* NameStep(const char* p, const char* end, std::string_view stops,
                              const std::string_view* wanted, std::size_t count,
                              std::uint64_t& alive, std::size_t& length) {
    for (; p != end; ++p) {
      const int b = static_cast<unsigned char>(*p);
      if (b == '\n' || IsStop(b, stops)) break;
      const char folded = FoldAsciiLetter(static_cast<char>(b));
      for (std::size_t i = 0; i < count; ++i) {
        if (length >= wanted[i].size() || folded != FoldAsciiLetter(wanted[i][length])) {
          alive &= ~(std::uint64_t{1} << i);
        }
      }
      if (alive == 0) break;
      ++length;
    }
    return p;
  }

  // Which of the names, all still alive after `length` bytes, are whole.
  static std::uint64_t WholeNames(std::uint64_t alive, std::size_t length,
                                  const std::string_view* wanted, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (wanted[i].size() != length) alive &= ~(std::uint64_t{1} << i);
    }
    return alive;
  }

  // The name at `at` against the filter's names, by MatchName's rules, when the window
  // holds it to its end: its length first (up to the first stop or LF), then the names of
  // that length byte by byte. `nameEnd` is where it stops, or where it grew longer than
  // every name. A name that the window cuts counts as found: the byte-by-byte way settles it.
  static std::uint64_t NameHere(const char* w, std::size_t at, std::size_t end,
                                const LineFilter& filter, std::size_t& nameEnd) {
    const std::size_t limit = at + filter.longest + 1;
    std::size_t p = at;
    if (filter.shortNames && at + sizeof(LineFilter::Block) <= end) {
      // Sixteen bytes hold a name of every wanted length and the byte after it.
      p = std::min(limit, at + filter.FirstStop(w + at));
      nameEnd = p;
      return p == limit ? 0 : filter.SameNames(w + at, p - at);
    } else {
      while (p < end && p < limit && !filter.stop[static_cast<unsigned char>(w[p])]) ++p;
    }
    nameEnd = p;
    if (p == limit) return 0;  // longer than every name
    if (p == end) return 1;
    const std::size_t length = p - at;
    std::uint64_t found = 0;
    for (std::size_t i = 0; i < filter.count; ++i) {
      const std::string_view name = filter.names[i];
      if (name.size() != length) continue;
      std::size_t k = 0;
      while (k < length && FoldAsciiLetter(w[at + k]) == FoldAsciiLetter(name[k])) ++k;
      if (k == length) found |= std::uint64_t{1} << i;
    }
    return found;
  }

  // The last LF in [from, end), or `end` when there is none: sixteen bytes at a time from
  // the end, since a window of one long line has none.
  static std::size_t LastLineEnd(const char* w, std::size_t from, std::size_t end) {
    using Block = LineFilter::Block;
    constexpr std::size_t kBlock = sizeof(Block);
    std::size_t i = end;
    if constexpr (std::endian::native == std::endian::little) {
      const Block lf = LineFilter::Splat('\n');
      while (i >= from + kBlock) {
        Block bytes;
        std::memcpy(&bytes, w + i - kBlock, kBlock);
        const auto hits = bytes == lf;
        std::uint64_t half[2];
        std::memcpy(half, &hits, sizeof half);
        if (half[1] != 0) return i - 1 - std::countl_zero(half[1]) / 8;
        if (half[0] != 0) return i - 9 - std::countl_zero(half[0]) / 8;
        i -= kBlock;
      }
    }
    while (i > from) {
      if (w[--i] == '\n') return i;
    }
    return end;
  }

  bool Stay(std::size_t at, bool result) {
    index_ = at;
    return result;
  }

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
  const std::string_view wanted = name;
  const LineFilter headers(LineFilter::Kind::Headers, &wanted, 1);
  for (;;) {
    if (!text.PassLinesThatCannotMatter(headers)) {
      text.SkipLine();
      continue;
    }
    if (text.Peek() < 0) break;
    // A header is a line whose very first byte is "["; its name runs to the first "]",
    // or without one to the LF (so a CR of the line end becomes part of it). The first
    // header of that name wins.
    if (text.Peek() == '[') {
      text.Next();
      if (text.NameEquals(kHeaderNameEnd, name) && !name.empty()) {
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
    LineFilter filter(LineFilter::Kind::Keys, open, left);
    while (left > 0) {
      if (!text.PassLinesThatCannotMatter(filter)) {
        text.SkipLine();
        continue;
      }
      const int first = text.Peek();
      if (first < 0 || first == '[') break;  // the end, or the next group begins
      // Only spaces are skipped: a tab before a key makes it part of the key.
      text.SkipSpaces();
      if (text.Peek() == ';') {
        text.SkipLine();
        continue;
      }
      std::uint64_t found = text.MatchName(kKeyNameEnds, open, left);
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
      filter = LineFilter(LineFilter::Kind::Keys, open, left);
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
