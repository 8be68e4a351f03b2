// fuzz-settings: any bytes as the content of Quendrix.ini, read the way the game reads it
// at start, written back the way it writes at the end, and read again. Besides sanitizer
// findings it aborts when the values read differ from a plain second reading of the
// format's rules (ModelRead below), when they do not come back equal, when the file written
// is not exactly the five lines of the game's format, when a save leaves anything else
// behind in its directory, or when reading changed the file it read.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "startup/settings_file.h"
#include "startup/settings_store.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) std::abort();
}

// A scratch folder for the whole process, on a memory file system when there is one: a
// save syncs the file, which on a disk would cost more than everything else together.
struct Scratch {
  fs::path root, in, out;
  Scratch() {
    const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : P_tmpdir;
    std::string pattern = std::string(base) + "/qx-fuzz-settings.XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr);
    root = pattern;
    in = root / "in";
    out = root / "out";
    fs::create_directories(in);
    fs::create_directories(out);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Check(static_cast<bool>(file.flush()));
}

std::string ExpectedFile(const GameState& g) {
  return "[Settings]\r\nuseKeys = " + std::to_string(g.useKeys) + "\r\nuseAudio = " +
         std::to_string(g.useAudio) + "\r\nuseWin = " + std::to_string(g.useWin) +
         "\r\nhiScore = " + std::to_string(g.hiScore) + "\r\n";
}

bool SameSettings(const GameState& a, const GameState& b) {
  return a.useKeys == b.useKeys && a.useAudio == b.useAudio && a.useWin == b.useWin &&
         a.hiScore == b.hiScore;
}


// A second, deliberately plain reading of the file's rules, line by line, with the
// store's settled choices for what the format leaves open: whole names only, a value
// ends at its own line, numbers beyond 32 bits stop at the range's ends.
struct Line {
  std::string text;  // without its LF (and the CR that may follow the LF)
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) {
      lines.push_back({std::string(text.substr(pos))});
      break;
    }
    lines.push_back({std::string(text.substr(pos, lf - pos))});
    pos = lf + 1;
    if (pos < text.size() && text[pos] == '\r') ++pos;
  }
  return lines;
}

bool SameName(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

std::int32_t ModelNumber(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t' || v[i] == '\r' || v[i] == '\v' ||
                          v[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  std::int64_t n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    n = std::min<std::int64_t>(n * 10 + (v[i] - '0'), negative ? 2147483648LL : 2147483647LL);
  }
  return static_cast<std::int32_t>(negative ? -n : n);
}

std::int32_t ModelLookup(const std::vector<Line>& lines, std::size_t group, std::string_view key,
                         std::int32_t fallback) {
  for (std::size_t i = group; i < lines.size(); ++i) {
    const std::string_view t = lines[i].text;
    if (!t.empty() && t[0] == '[') return fallback;
    std::size_t p = t.find_first_not_of(' ');
    if (p == std::string_view::npos || t[p] == ';') continue;
    const std::size_t keyEnd = std::min(t.find_first_of(" =", p), t.size());
    const std::string_view lineKey = t.substr(p, keyEnd - p);
    const std::size_t eq = t.find_first_not_of(' ', keyEnd);
    if (eq == std::string_view::npos || t[eq] != '=' || !SameName(lineKey, key)) continue;
    const std::size_t value = std::min(t.find_first_not_of(' ', eq + 1), t.size());
    return ModelNumber(t.substr(value));
  }
  return fallback;
}

void ModelRead(const std::uint8_t* data, std::size_t size, GameState& g) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  const std::vector<Line> lines = SplitLines(text);
  std::size_t group = lines.size() + 1;  // none
  for (std::size_t i = 0; i < lines.size() && group > lines.size(); ++i) {
    const std::string_view t = lines[i].text;
    if (t.empty() || t[0] != '[') continue;
    const std::string_view name = t.substr(1, t.find(']') == std::string_view::npos
                                                  ? std::string_view::npos
                                                  : t.find(']') - 1);
    if (!name.empty() && SameName(name, "Settings")) group = i + 1;
  }
  g.useKeys = ModelLookup(lines, group, "useKeys", 0);
  g.useAudio = ModelLookup(lines, group, "useAudio", 1);
  g.useWin = ModelLookup(lines, group, "useWin", 0);
  g.hiScore = ModelLookup(lines, group, "hiScore", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch& scratch = TheScratch();
  const fs::path input = scratch.in / kSettingsFileName;
  WriteAll(input, data, size);

  GameState read;
  ReadSettingsAtStart(read, scratch.in.string());
  GameState model;
  ModelRead(data, size, model);
  Check(SameSettings(read, model));
  Check(ReadAll(input) == std::string(reinterpret_cast<const char*>(data), size));

  WriteSettingsAtEnd(read, scratch.out.string());
  const fs::path output = scratch.out / kSettingsFileName;
  Check(ReadAll(output) == ExpectedFile(read));
  std::size_t entries = 0;
  for (auto it = fs::directory_iterator(scratch.out); it != fs::directory_iterator(); ++it) {
    ++entries;
  }
  Check(entries == 1);

  GameState again;
  // Values that differ from every default, so a read that silently fell back shows.
  again.useKeys = again.useAudio = again.useWin = again.hiScore = 0x5EED;
  ReadSettingsAtStart(again, scratch.out.string());
  Check(SameSettings(read, again));

  // The same bytes behind one long line that ends just before the reader's first window
  // does, so that the window's edge falls inside them, as many bytes in as the first byte
  // says: headers, names and numbers cut in two by a refill.
  const std::size_t into = size == 0 ? 0 : std::min<std::size_t>(size, data[0]);
  std::string straddling(SettingsStore::kReadWindowBytes - into - 1, 'x');
  straddling += '\n';
  straddling.append(reinterpret_cast<const char*>(data), size);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(straddling.data());
  WriteAll(input, bytes, straddling.size());
  GameState cut;
  ReadSettingsAtStart(cut, scratch.in.string());
  GameState cutModel;
  ModelRead(bytes, straddling.size(), cutModel);
  Check(SameSettings(cut, cutModel));
  return 0;
}
