// Reader and writer corners beside the main store test: what the group search answers for
// a header at the very end of the text, and the extremes of the four fields written and
// read back.
#include "temp_dir.h"
#include "startup/settings_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/game_state.h"
#include "startup/settings_file.h"


// A header found as the last line of the text answers 1, and every key then gives its
// default; a header that is not found answers 0.
TEST(SettingsGroupAndExtremes, GroupResultForHeadersAtTheEnd) {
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
TEST(SettingsGroupAndExtremes, ExtremeValuesRoundTripByteExactly) {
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
