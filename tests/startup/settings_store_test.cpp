// The store's read and write rules, as every system runs them: what a file's bytes read
// as, and what a save writes and leaves behind.
#include "temp_dir.h"
#include "startup/settings_store.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <deque>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "startup/settings_file.h"
#include "settings_store_files.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

struct ReadCase {
  const char* name;
  std::string text;
  const char* key;
  std::int32_t fallback;
  std::int32_t expected;
};

}  // namespace

namespace {
// A near miss of a key, then on the same line after `gap` spaces the key itself, which
// is not at a line's start and so gives nothing.
std::vector<ReadCase> KeysFarOnANearMissesLine() {
  static std::deque<std::string> names;  // each case's name, alive as long as the cases
  std::vector<ReadCase> cases;
  for (int gap = 0; gap <= 40; ++gap) {
    names.push_back("a near miss with the key " + std::to_string(gap) + " spaces on in its line");
    cases.push_back({names.back().c_str(),
                     "[Settings]\nuseAudi = 5" + std::string(gap, ' ') + "useAudio = 0\n",
                     "useAudio", 1, 1});
  }
  return cases;
}

const std::vector<ReadCase>& ReadCases() {
  static const std::vector<ReadCase> cases = [] {
    std::vector<ReadCase> all = {
      {"the game's own file", kExampleFile, "hiScore", 0, 1230},
      {"LF-only line ends", "[Settings]\nuseAudio = 0\nhiScore = 8\n", "hiScore", 0, 8},
      {"last line without a line end", "[Settings]\r\nhiScore = 77", "hiScore", 0, 77},
      {"key in capitals", "[Settings]\r\nUSEAUDIO = 0\r\n", "useAudio", 1, 0},
      {"header in small letters", "[settings]\r\nuseAudio = 0\r\n", "useAudio", 1, 0},
      {"no spaces around =", "[Settings]\r\nuseAudio=0\r\n", "useAudio", 1, 0},
      {"several spaces around =", "[Settings]\r\nuseAudio    =    0\r\n", "useAudio", 1, 0},
      {"spaces before the key", "[Settings]\r\n    useAudio = 0\r\n", "useAudio", 1, 0},
      {"tab before the key", "[Settings]\r\n\tuseAudio = 0\r\n", "useAudio", 1, 1},
      {"tab between key and =", "[Settings]\r\nuseAudio\t= 0\r\n", "useAudio", 1, 1},
      {"comment line", "[Settings]\r\n;useAudio = 0\r\n", "useAudio", 1, 1},
      {"comment after spaces", "[Settings]\r\n   ; useAudio = 0\r\n", "useAudio", 1, 1},
      {"key after a later group", "[Settings]\r\nuseWin = 1\r\n[Other]\r\nuseAudio = 0\r\n",
       "useAudio", 1, 1},
      {"indented bracket is no header and ends nothing",
       "[Settings]\r\n  [Other]\r\nuseAudio = 0\r\n", "useAudio", 1, 0},
      {"indented bracket starts no group", "  [Settings]\r\nuseAudio = 0\r\n", "useAudio", 1, 1},
      {"first of two lines wins", "[Settings]\r\nhiScore = 5\r\nhiScore = 6\r\n", "hiScore", 0,
       5},
      {"only the first Settings group counts",
       "[Settings]\r\nhiScore = 5\r\n[Settings]\r\nuseAudio = 0\r\n", "useAudio", 1, 1},
      {"group found after other groups", "[A]\r\nuseAudio = 1\r\n[Settings]\r\nuseAudio = 0\r\n",
       "useAudio", 1, 0},
      {"no Settings group", "[Other]\r\nuseAudio = 0\r\n", "useAudio", 1, 1},
      {"text after the header's ]", "[Settings] ; saved by the game\r\nuseAudio = 0\r\n",
       "useAudio", 1, 0},
      {"header without ] keeps the CR in its name", "[Settings\r\nuseAudio = 0\r\n", "useAudio",
       1, 1},
      {"header without ] and LF only", "[Settings\nuseAudio = 0\n", "useAudio", 1, 0},
      {"CR after the LF belongs to the line end", "[Settings]\n\ruseAudio = 0\n\r", "useAudio",
       1, 0},
      {"key with a CR but no = holds no setting", "[Settings]\r\nuseAudio\r\n", "useAudio", 1,
       1},
      {"blank lines", "[Settings]\r\n\r\n\r\nhiScore = 3\r\n", "hiScore", 0, 3},
      {"negative value", "[Settings]\r\nhiScore = -40\r\n", "hiScore", 0, -40},
      {"a word reads as 0, not the default", "[Settings]\r\nuseAudio = yes\r\n", "useAudio", 1,
       0},
      {"digits up to the first other byte", "[Settings]\r\nhiScore = 12abc 34\r\n", "hiScore",
       0, 12},
      {"plus sign", "[Settings]\r\nhiScore = +7\r\n", "hiScore", 0, 7},
      {"sign apart from its digits", "[Settings]\r\nhiScore = - 7\r\n", "hiScore", 0, 0},
      {"tab before the number", "[Settings]\r\nhiScore =\t9\r\n", "hiScore", 0, 9},
      {"largest 32-bit value", "[Settings]\r\nhiScore = 2147483647\r\n", "hiScore", 0, INT_MAX},
      {"smallest 32-bit value", "[Settings]\r\nhiScore = -2147483648\r\n", "hiScore", 0,
       INT_MIN},
      {"one past the largest saturates", "[Settings]\r\nhiScore = 2147483648\r\n", "hiScore", 0,
       INT_MAX},
      {"far past the largest saturates", "[Settings]\r\nhiScore = 99999999999999999999\r\n",
       "hiScore", 0, INT_MAX},
      {"far past the smallest saturates", "[Settings]\r\nhiScore = -99999999999999999999\r\n",
       "hiScore", 0, INT_MIN},
      {"empty key answers no key", "[Settings]\r\n= 5\r\nhiScore = 9\r\n", "hiScore", 0, 9},
      {"line starting with = after spaces", "[Settings]\r\n   = 5\r\n", "useAudio", 1, 1},
      {"shorter key in the file is another key", "[Settings]\r\nuse = 0\r\n", "useAudio", 1, 1},
      {"longer key in the file is another key", "[Settings]\r\nuseAudio2 = 0\r\n", "useAudio", 1,
       1},
      {"shorter header is another group", "[Set]\r\nuseAudio = 0\r\n", "useAudio", 1, 1},
      {"empty value stops at its line end", "[Settings]\r\nhiScore =\r\n500\r\n", "hiScore", 7,
       0},
      {"empty value at LF-only line end", "[Settings]\nhiScore =  \n  500\n", "hiScore", 7, 0},
      {"zero byte ends the text", "[Settings]\r\n\0useAudio = 0\r\n"s, "useAudio", 1, 1},
      {"zero byte inside a number", "[Settings]\r\nhiScore = 12\0" "34\r\n"s, "hiScore", 0, 12},
      // A zero byte hides every line after it, though each would be read without it.
      {"zero byte hides the lines after it", "[Settings]\r\nuseKeys = 1\0\r\nuseAudio = 0\r\n"s,
       "useAudio", 1, 1},
      {"zero byte alone on a line hides the rest", "[Settings]\r\n\0\r\nhiScore = 5\r\n"s,
       "hiScore", 9, 9},
      {"zero byte before the header hides the group", "\0[Settings]\r\nuseAudio = 0\r\n"s,
       "useAudio", 1, 1},
      {"zero byte after the value ends only what follows",
       "[Settings]\r\nhiScore = 5\r\n\0hiScore = 6\r\n"s, "hiScore", 9, 5},
      {"letters only fold A to Z", "[Settings]\r\nhiScor\xC9 = 4\r\n", "hiScor\xE9", 0, 0},
      {"other bytes match only themselves, further lines after",
       "[Settings]\r\nhiScor\xE9 = 4\r\nuseWin = 1\r\nuseKeys = 1\r\n", "hiScor\xE9", 0, 4},
      {"empty file", "", "useAudio", 1, 1},
      // Where a header's name really ends, line ends folded or kept, values that are not
      // quite numbers.
      // A "]" on a later line does not close the header: the name stops at the LF.
      {"] only on a later line", "[Settings\nx]\nuseAudio = 0\n", "useAudio", 1, 0},
      {"] only on a later line, CR LF", "[Settings\r\nx]\r\nuseAudio = 0\r\n", "useAudio", 1, 1},
      {"first ] of the line ends the name", "[Sett]ings]\r\nuseAudio = 0\r\n", "useAudio", 1, 1},
      {"header that is the last line", "useAudio = 0\r\n[Settings]", "useAudio", 1, 1},
      {"header at the text's end without ]", "useAudio = 0\r\n[Settings", "useAudio", 1, 1},
      {"empty header is never a group", "[]\r\nuseAudio = 0\r\n[Settings]\r\n", "useAudio", 1, 1},
      {"header ends at LF, a CR after it folded", "[Settings]\n\r[Other]\n\ruseAudio = 0\n",
       "useAudio", 1, 1},
      {"CR right after a CR LF is folded too", "[Settings]\r\n\r[Other]\r\nuseAudio = 0\r\n",
       "useAudio", 1, 1},
      {"a text opening with CR has no header first", "\r[Settings]\r\nuseAudio = 0\r\n",
       "useAudio", 1, 1},
      {"a CR after the LF of a line passed over is folded", "x\n\r[Settings]\nuseAudio = 0\n",
       "useAudio", 1, 0},
      {"so is one before the next group", "[Settings]\nx\n\r[Other]\nuseAudio = 0\n",
       "useAudio", 1, 1},
      {"CR inside the key run", "[Settings]\r\nuseAudio\r= 0\r\n", "useAudio", 1, 1},
      {"key line with no = before the end", "[Settings]\r\nuseAudio", "useAudio", 1, 1},
      {"nothing after = at the text's end", "[Settings]\r\nuseAudio =", "useAudio", 1, 0},
      {"second = is no number", "[Settings]\r\nhiScore == 5\r\n", "hiScore", 9, 0},
      {"vertical tab and form feed are white space", "[Settings]\r\nhiScore =\v\f 7\r\n",
       "hiScore", 0, 7},
      {"CR before the number is white space", "[Settings]\r\nhiScore = \r7\r\n", "hiScore", 0,
       7},
      {"two signs", "[Settings]\r\nhiScore = +-5\r\n", "hiScore", 9, 0},
      {"hex is not read", "[Settings]\r\nhiScore = 0x10\r\n", "hiScore", 9, 0},
      {"leading zeros", "[Settings]\r\nhiScore = 007\r\n", "hiScore", 0, 7},
      {"comment with a bracket after spaces", "[Settings]\r\n  ;[Other]\r\nuseAudio = 0\r\n",
       "useAudio", 1, 0},
      {"key equal to the group's name", "[useAudio]\r\n[Settings]\r\nuseAudio = 0\r\n",
       "useAudio", 1, 0},
      {"zero byte inside the header", "[Sett\0ings]\r\nuseAudio = 0\r\n"s, "useAudio", 1, 1},
      // Runs of lines that only look like the wanted ones: passed over, never misread.
      {"near misses of a key, then the key",
       "[Settings]\nu\nus\nuse\nuseAudi\nuseAudioX\nuseAudio\n  useAudi = 5\nuseAudio = 0\n",
       "useAudio", 1, 0},
      {"a near miss whose line names the key far on",
       "[Settings]\r\nuseAudi = 5 ; and much later on this same line useAudio = 0\r\n",
       "useAudio", 1, 1},
      {"key after spaces after a folded CR", "[Settings]\nx\n\r   useAudio = 0\n", "useAudio", 1,
       0},
      {"a second CR after the LF is no line end", "[Settings]\nx\n\r\ruseAudio = 0\n",
       "useAudio", 1, 1},
      {"so is a CR LF CR CR", "[Settings]\r\nx\r\n\r\r  useAudio = 0\r\n", "useAudio", 1, 1},
      {"near misses of the header, then the header",
       "[S]\n[Se\n[Setting]\n[Settingsx]\n [Settings]\n[SETTINGS]\nuseAudio = 0\n", "useAudio", 1,
       0},
      {"a bracket inside a line is no header", "x [Settings]\nuseAudio = 0\n", "useAudio", 1, 1},
      {"a header's bracket after a CR that is text", "x\r[Settings]\nuseAudio = 0\n", "useAudio",
       1, 1},
      {"key in a line of the key's first bytes", "[Settings]\nuuuuuuuuuuuuuuuuuuuuuuseAudio = 0\n",
       "useAudio", 1, 1},
      {"lines that open like no key, then the key",
       "[Settings]\nx\nxx = 1\n= 3\n\n x x x x x x x x x x x x x x x x x\n\n\n;u\n  ;h\nuseAudio = 0\n",
       "useAudio", 1, 0},
      {"a name, then spaces, then a key's name on its line",
       "[Settings]\nx                    useAudio = 0\n", "useAudio", 1, 1},
      {"the next group after near misses", "[Settings]\nuseAudi = 1\nus\n[Other]\nuseAudio = 0\n",
       "useAudio", 1, 1},
    };
    for (ReadCase& c : KeysFarOnANearMissesLine()) all.push_back(std::move(c));
    return all;
  }();
  return cases;
}

// A comment line of `bytes` bytes, its LF included.
std::string CommentLine(std::size_t bytes) {
  std::string line(bytes, 'x');
  line.front() = ';';
  line.back() = '\n';
  return line;
}

std::int32_t ReadThroughStore(const TempDir& t, const ReadCase& c) {
  SettingsStore store(t.dir());
  if (store.OpenSettings(kSettingsFileName) != 1) return c.fallback - 12345;
  store.SelectGroup("Settings");
  return store.ReadSetting(c.key, c.fallback);
}
}  // namespace

// Each file text is opened through the store, the "Settings" group selected and one key
// read, exactly as the game reads at start.
TEST(SettingsStoreRead, FileTextsGiveTheValuesTheRulesSay) {
  TempDir t;
  for (const ReadCase& c : ReadCases()) {
    WriteBytes(t.file(), c.text);
    EXPECT_EQ(ReadThroughStore(t, c), c.expected) << c.name;
  }
}

// The same texts after a comment line that puts each of their bytes in turn at the end
// of the reader's window: a line end, a header or a number cut in two by the window reads
// as a whole one. (A text that opens with a CR is left out: after the comment's LF that
// CR belongs to the comment's line end.)
TEST(SettingsStoreRead, FileTextsReadTheSameAcrossTheReadersWindow) {
  TempDir t;
  const std::size_t window = SettingsStore::kReadWindowBytes;
  for (const ReadCase& c : ReadCases()) {
    if (c.text.empty() || c.text[0] == '\r') continue;
    for (std::size_t cut = 1; cut <= c.text.size(); ++cut) {
      const std::size_t start = window - cut;  // the text's first byte in the file
      const std::string file = CommentLine(start) + c.text;
      WriteBytes(t.file(), file);
      EXPECT_EQ(ReadThroughStore(t, c), c.expected) << c.name << ", cut after byte " << cut;
    }
  }
}

// The cut texts that end with an LF once more with a window's worth of comment after them,
// so that the window after the cut is a full one and nothing of the window before it is
// left in the reader's memory: a header, a key, the spaces around its "=" and its number,
// each cut by the edge of the group search's window or of the group's own, read as whole
// ones. (A comment line after the last line changes no value.)
TEST(SettingsStoreRead, FileTextsReadTheSameWhenTheNextWindowIsFull) {
  TempDir t;
  const std::size_t window = SettingsStore::kReadWindowBytes;
  const std::string after = CommentLine(window);
  for (const ReadCase& c : ReadCases()) {
    if (c.text.empty() || c.text[0] == '\r' || c.text.back() != '\n') continue;
    std::string header;
    for (const char* h : {"[Settings]\r\n", "[Settings]\n"}) {
      if (c.text.rfind(h, 0) == 0) header = h;
    }
    const std::string rest = c.text.substr(header.size());
    for (std::size_t cut = 1; cut <= c.text.size(); ++cut) {
      WriteBytes(t.file(), CommentLine(window - cut) + c.text + after);
      EXPECT_EQ(ReadThroughStore(t, c), c.expected) << c.name << ", cut after byte " << cut;
      if (header.empty() || cut > rest.size()) continue;
      WriteBytes(t.file(), header + CommentLine(window - cut) + rest + after);
      EXPECT_EQ(ReadThroughStore(t, c), c.expected)
          << c.name << ", cut after byte " << cut << " of the group";
    }
  }
}

// The same texts once more with a comment line put right after their "[Settings]" line,
// so that the group's own reading, which starts its window at the group, meets each byte
// of what follows at the end of that window: a line cut in two, an LF at the window's end
// with a CR after it in the next one, a key cut inside its first two bytes.
TEST(SettingsStoreRead, FileTextsReadTheSameAcrossTheGroupsWindow) {
  TempDir t;
  const std::size_t window = SettingsStore::kReadWindowBytes;
  for (const ReadCase& c : ReadCases()) {
    std::string header;
    for (const char* h : {"[Settings]\r\n", "[Settings]\n"}) {
      if (c.text.rfind(h, 0) == 0) header = h;
    }
    if (header.empty()) continue;
    const std::string rest = c.text.substr(header.size());
    for (std::size_t cut = 1; cut <= rest.size(); ++cut) {
      const std::string comment = CommentLine(window - cut);
      WriteBytes(t.file(), header + comment + rest);
      EXPECT_EQ(ReadThroughStore(t, c), c.expected) << c.name << ", cut after byte " << cut;
    }
  }
}

// A header found as the last line of the text answers 1, and every key then gives its
// default; a header that is not found answers 0.
TEST(SettingsStoreRead, GroupResultForHeadersAtTheEnd) {
  TempDir t;
  const struct {
    const char* text;
    int found;
  } cases[] = {{"[Settings]", 1}, {"[Settings", 1}, {"[Settings\r", 0}, {"[settings]\n\r", 1},
               {" [Settings]", 0}, {"x\n[SETTINGS]", 1}};
  for (const auto& c : cases) {
    WriteBytes(t.file(), c.text);
    SettingsStore store(t.dir());
    ASSERT_EQ(store.OpenSettings(kSettingsFileName), 1) << c.text;
    EXPECT_EQ(store.SelectGroup("Settings"), c.found) << c.text;
    EXPECT_EQ(store.ReadSetting("hiScore", 42), 42) << c.text;
  }
}

TEST(SettingsStoreRead, GroupSearchResultAndPosition) {
  TempDir t;
  WriteBytes(t.file(), "useWin = 1\r\n[Other]\r\nuseWin = 2\r\n");
  SettingsStore store(t.dir());
  EXPECT_EQ(store.SelectGroup("Settings"), 0) << "nothing open";
  ASSERT_EQ(store.OpenSettings(kSettingsFileName), 1);
  // Just opened, the position is the start of the text, before any header.
  EXPECT_EQ(store.ReadSetting("useWin", 0), 1);
  EXPECT_EQ(store.SelectGroup("other"), 1);
  EXPECT_EQ(store.ReadSetting("useWin", 0), 2);
  EXPECT_EQ(store.ReadSetting("useWin", 0), 2) << "a lookup must not move the position";
  EXPECT_EQ(store.SelectGroup("Missing"), 0);
  EXPECT_EQ(store.ReadSetting("useWin", 9), 9) << "a failed search selects no group";
  EXPECT_EQ(store.SelectGroup(""), 0);
  store.CloseSettings();
  EXPECT_EQ(store.ReadSetting("useWin", 9), 9) << "closed";
}

namespace {
// Asks `keys` of the "Settings" group in one pass, each with the fallback -1 unless
// `fallbacks` gives one.
std::vector<std::int32_t> ReadInOnePass(const TempDir& t, const std::vector<std::string>& keys,
                                        const std::vector<std::int32_t>& fallbacks = {}) {
  SettingsStore store(t.dir());
  if (store.OpenSettings(kSettingsFileName) != 1) return {};
  store.SelectGroup("Settings");
  std::vector<SettingsStore::SettingRequest> asked;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    asked.push_back({keys[i], i < fallbacks.size() ? fallbacks[i] : -1});
  }
  store.ReadSettingValues(asked.data(), asked.size());
  std::vector<std::int32_t> values;
  for (const auto& r : asked) values.push_back(r.value);
  return values;
}
}  // namespace

// Every read case with its key asked among the game's four keys, and once more in capitals:
// each key of the one pass reads as it reads alone.
TEST(SettingsStoreRead, KeysAskedTogetherReadAsEachAlone) {
  TempDir t;
  for (const ReadCase& c : ReadCases()) {
    WriteBytes(t.file(), c.text);
    std::string capitals = c.key;
    for (char& ch : capitals) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::vector<std::string> keys = {"useKeys", c.key, "useAudio", "useWin", "hiScore",
                                           capitals};
    const std::vector<std::int32_t> fallbacks = {-1, c.fallback, -1, -1, -1, c.fallback};
    const std::vector<std::int32_t> together = ReadInOnePass(t, keys, fallbacks);
    ASSERT_EQ(together.size(), keys.size()) << c.name;
    EXPECT_EQ(together[1], c.expected) << c.name;
    EXPECT_EQ(together[5], c.expected) << c.name << ", in capitals";
    SettingsStore store(t.dir());
    ASSERT_EQ(store.OpenSettings(kSettingsFileName), 1) << c.name;
    store.SelectGroup("Settings");
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(together[i], store.ReadSetting(keys[i], fallbacks[i]))
          << c.name << ", key " << keys[i];
    }
  }
}

// How the keys of one pass meet: each finds its own first line whatever the others do.
TEST(SettingsStoreRead, OnePassFindsEachKeysFirstLine) {
  std::vector<std::string> many;
  std::string manyText = "[Settings]\n";
  for (int i = 0; i < 150; ++i) {
    many.push_back("key" + std::to_string(i));
    if (i % 7 != 3) manyText += "key" + std::to_string(i) + " = " + std::to_string(i * 10) + "\n";
  }
  std::vector<std::int32_t> manyExpected;
  for (int i = 0; i < 150; ++i) manyExpected.push_back(i % 7 == 3 ? -1 : i * 10);
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> keys;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {"lines in another order than the keys",
       "[Settings]\nhiScore = 5\nuseWin = 1\nuseAudio = 0\nuseKeys = 1\n",
       {"useKeys", "useAudio", "useWin", "hiScore"}, {1, 0, 1, 5}},
      {"each key's first line wins, lines interleaved",
       "[Settings]\nuseWin = 1\nhiScore = 5\nuseWin = 0\nhiScore = 6\n",
       {"hiScore", "useWin"}, {5, 1}},
      {"a line of one key without = leaves it open",
       "[Settings]\nuseWin\nhiScore = 5\nuseWin = 3\n", {"useWin", "hiScore"}, {3, 5}},
      {"a key that begins another is another", "[Settings]\nuseWinX = 9\nuseWi = 8\nuseWin = 2\n",
       {"useWin", "useWinX", "useWi"}, {2, 9, 8}},
      {"the next group ends the search for every key",
       "[Settings]\nuseWin = 1\n[Other]\nhiScore = 5\nuseKeys = 1\n",
       {"useWin", "hiScore", "useKeys"}, {1, -1, -1}},
      {"the same key asked twice, in other letters", "[Settings]\nhiscore = 4\n",
       {"hiScore", "HISCORE", "useWin"}, {4, 4, -1}},
      {"an empty key is never found, even by an empty name", "[Settings]\n= 5\nuseWin = 1\n",
       {"", "useWin"}, {-1, 1}},
      {"more first bytes than the quick search holds",
       "[Settings]\nal\nbrav = 1\n  alpha = 1\nc\nbravo = 2\nd = 9\ncharlie = 3\ndelta = 4\n"
       "ech\necho = 5\nfoxtrot = 6\n",
       {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"}, {1, 2, 3, 4, 5, 6}},
      {"keys that open with bytes a line's end is made of",
       "[Settings]\n-x = 1\n\ry = 2\n\r\rz = 3\n*w = 4\n", {"-x", "\ry", "\rz", "*w"},
       {1, -1, 3, 4}},
      {"a key of one byte", "[Settings]\nkk = 1\n k = 2\n", {"k", "kk"}, {2, 1}},
      {"more keys than one pass takes", manyText, many, manyExpected},
  };
  TempDir t;
  for (const auto& c : cases) {
    WriteBytes(t.file(), c.text);
    EXPECT_EQ(ReadInOnePass(t, c.keys), c.expected) << c.name;
  }
}

TEST(SettingsStoreRead, WhatIsNotASettingsFileGivesDefaults) {
  TempDir t;
  auto expectDefaults = [&](const char* what) {
    GameState g;
    g.useAudio = 7;
    g.hiScore = 7;
    ReadSettingsAtStart(g, t.dir());
    EXPECT_EQ(g.useKeys, 0) << what;
    EXPECT_EQ(g.useAudio, 1) << what;
    EXPECT_EQ(g.useWin, 0) << what;
    EXPECT_EQ(g.hiScore, 0) << what;
  };
  expectDefaults("no file");

  std::mt19937 random(12345);
  std::string garbage(64 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
  for (char& c : garbage) {
    if (c == '\0' || c == '[') c = 'x';  // keep it long and free of headers
  }
  WriteBytes(t.file(), garbage);
  expectDefaults("binary garbage");

  fs::remove(t.file());
  fs::create_directory(t.file());
  SettingsStore store(t.dir());
  EXPECT_EQ(store.OpenSettings(kSettingsFileName), 0) << "a directory is no settings file";
  expectDefaults("a directory in its place");
}

TEST(SettingsStoreWrite, WritesTheFiveLinesExactly) {
  TempDir t;
  GameState g;
  g.useKeys = 0;
  g.useAudio = 1;
  g.useWin = 0;
  g.hiScore = 1230;
  WriteSettingsAtEnd(g, t.dir());
  const std::string bytes = ReadBytes(t.file());
  EXPECT_EQ(bytes.size(), 67u);
  EXPECT_EQ(bytes, kExampleFile);
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName})
      << "no temporary may be left behind";
}

TEST(SettingsStoreWrite, RewritesFromScratchAndReadsBack) {
  const std::int32_t scores[] = {0, 1, -40, INT_MAX, INT_MIN};
  TempDir t;
  WriteBytes(t.file(),
             "; mine\r\n[Other]\r\nx = 1\r\n[Settings]\r\nhiScore = 5\r\nextra = 3\r\n");
  for (const std::int32_t score : scores) {
    GameState out;
    out.useKeys = 1;
    out.useAudio = 0;
    out.useWin = 1;
    out.hiScore = score;
    WriteSettingsAtEnd(out, t.dir());
    GameState in;
    ReadSettingsAtStart(in, t.dir());
    EXPECT_EQ(in.useKeys, 1) << score;
    EXPECT_EQ(in.useAudio, 0) << score;
    EXPECT_EQ(in.useWin, 1) << score;
    EXPECT_EQ(in.hiScore, score);
  }
  EXPECT_EQ(ReadBytes(t.file()),
            "[Settings]\r\nuseKeys = 1\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = -2147483648\r\n");
}

TEST(SettingsStoreWrite, OperationsInWritingMode) {
  TempDir t;
  SettingsStore store(t.path().string());  // no trailing '/'
  ASSERT_EQ(store.CreateSettings("x.ini"), 1);
  EXPECT_EQ(store.SelectGroup("G"), 1);
  store.WriteSetting("", 5);  // no key, no line
  store.WriteSetting("k", -3);
  EXPECT_EQ(store.ReadSetting("k", 11), 11) << "nothing is read while writing";
  store.CloseSettings();
  store.CloseSettings();  // nothing open: nothing happens
  EXPECT_EQ(ReadBytes(t.path() / "x.ini"), "[G]\r\nk = -3\r\n");
}

// Every way a save can fail part-way leaves the old file byte for byte and no temporary
// (a write cut short by the file-size limit: in the POSIX cases).
TEST(SettingsStoreWrite, FailedSaveLeavesOldFileWhole) {
  TempDir t;
  const std::string old = kOldFileWithAComment;
  WriteBytes(t.file(), old);

  {
    SettingsStore store(t.dir());
    ASSERT_EQ(store.CreateSettings(kSettingsFileName), 1);
    store.SelectGroup("Settings");
    store.WriteSetting("hiScore", 1);
  }  // dropped before CloseSettings
  EXPECT_EQ(ReadBytes(t.file()), old) << "store dropped mid-save";
  EXPECT_EQ(Entries(t.path()), std::vector<std::string>{kSettingsFileName});

  // A directory under the file's name: the rename over it fails.
  TempDir d;
  fs::create_directory(d.file());
  WriteBytes(d.file() / "inside", "x");
  SaveNewScores(d.dir());
  EXPECT_TRUE(fs::is_directory(d.file()));
  EXPECT_EQ(ReadBytes(d.file() / "inside"), "x");
  EXPECT_EQ(Entries(d.path()), std::vector<std::string>{kSettingsFileName});

  // The "directory" is an ordinary file: nothing can be created in it.
  const fs::path notADir = t.path() / "plain";
  WriteBytes(notADir, "plain");
  SettingsStore store(notADir.string());
  EXPECT_EQ(store.CreateSettings(kSettingsFileName), 0);
  store.WriteSetting("hiScore", 1);  // nothing open: nothing happens
  store.CloseSettings();
  EXPECT_EQ(ReadBytes(notADir), "plain");
}
