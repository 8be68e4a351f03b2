// Reader corners that sit between the ones the main store test covers: where a header's
// name really ends, what a group position after the last line gives, and how a value that
// is not quite a number reads.
#include "temp_dir.h"
#include "startup/settings_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/game_state.h"
#include "startup/settings_file.h"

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

TEST(SettingsReaderReview, HeaderNamesLineEndsAndOddValues) {
  const ReadCase cases[] = {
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
  };
  TempDir t;
  for (const ReadCase& c : cases) {
    WriteBytes(t.file(), c.text);
    SettingsStore store(t.dir());
    ASSERT_EQ(store.OpenSettings(kSettingsFileName), 1) << c.name;
    store.SelectGroup("Settings");
    EXPECT_EQ(store.ReadSetting(c.key, c.fallback), c.expected) << c.name;
  }
}

// A header found as the last line of the text answers 1, and every key then gives its
// default; a header that is not found answers 0.
TEST(SettingsReaderReview, GroupResultForHeadersAtTheEnd) {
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

// Extremes of the four fields go out in plain decimal and come back unchanged.
TEST(SettingsReaderReview, ExtremeValuesRoundTripByteExactly) {
  TempDir t;
  GameState g;
  g.useKeys = 1;
  g.useAudio = 0;
  g.useWin = 1;
  g.hiScore = INT_MIN;
  WriteSettingsAtEnd(g, t.dir());
  EXPECT_EQ(ReadBytes(t.file()),
            "[Settings]\r\nuseKeys = 1\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = -2147483648\r\n");
  GameState back;
  ReadSettingsAtStart(back, t.dir());
  EXPECT_EQ(back.useKeys, 1);
  EXPECT_EQ(back.useAudio, 0);
  EXPECT_EQ(back.useWin, 1);
  EXPECT_EQ(back.hiScore, INT_MIN);

  g.hiScore = INT_MAX;
  WriteSettingsAtEnd(g, t.dir());
  ReadSettingsAtStart(back, t.dir());
  EXPECT_EQ(back.hiScore, INT_MAX);
}
