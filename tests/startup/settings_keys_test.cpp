// The table of settings and the options given outright that start from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "startup/settings_keys.h"
#include "startup/start_game.h"

namespace {

using Field = std::int32_t GameState::*;

// The program's defaults: keyboard, sound on, full screen, no best score yet.
TEST(SettingKeys, EachKeyFillsItsOwnFieldWithTheProgramsDefault) {
  struct Row {
    const char* name;
    Field field;
    std::int32_t defaultValue;
  };
  const Row expected[] = {
      {"useKeys", &GameState::useKeys, 0},
      {"useAudio", &GameState::useAudio, 1},
      {"useWin", &GameState::useWin, 0},
      {"hiScore", &GameState::hiScore, 0},
  };
  // The loop below uses one index for both arrays, so a difference in length has to end the test
  // here, before either is read past its end. Rows are matched by position, so reordering the
  // table fails too.
  ASSERT_EQ(std::size(kSettingKeys), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(std::string(kSettingKeys[i].name), expected[i].name) << i;
    EXPECT_TRUE(kSettingKeys[i].field == expected[i].field) << expected[i].name;
    EXPECT_EQ(kSettingKeys[i].defaultValue, expected[i].defaultValue) << expected[i].name;
  }
  EXPECT_STREQ(kSettingsGroup, "Settings");
}

TEST(SettingKeys, OnlyTheKeptFieldsAreSettings) {
  for (const SettingKey& key : kSettingKeys) EXPECT_TRUE(IsSetting(key.field)) << key.name;
  for (Field other : {&GameState::score, &GameState::done, &GameState::kills})
    EXPECT_FALSE(IsSetting(other));
}

// Every setting to a value no default has, and a field that is no setting.
void Scribble(GameState& g) {
  // 77 differs from the defaults 0 and 1, so a setting that ReadSettings passed over would still
  // show 77.
  for (const SettingKey& key : kSettingKeys) g.*key.field = 77;
  g.score = 55;
}

TEST(GivenOptions, EverySettingTakesItsDefaultButTheOnesGiven) {
  struct Given {
    Field field;
    std::int32_t value;
  };
  struct Case {
    const char* what;
    // A list in the order of the calls, since one field may be given twice.
    std::vector<Given> given;
  };
  const Case cases[] = {
      {"nothing given", {}},
      {"sound off", {{&GameState::useAudio, 0}}},
      {"a best score and a window", {{&GameState::hiScore, 990}, {&GameState::useWin, 1}}},
      {"a value at its default", {{&GameState::useKeys, 0}}},
      {"the later of two for one field", {{&GameState::hiScore, 5}, {&GameState::hiScore, 6}}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so that no option given in one carries over into the next.
    GivenOptions options;
    for (const Given& given : c.given) options.Give(given.field, given.value);
    GameState g;
    Scribble(g);
    options.ReadSettings(g);
    for (const SettingKey& key : kSettingKeys) {
      std::int32_t wanted = key.defaultValue;
      // There is no break, so the last match wins, as the later Give must: for hiScore given 5 and
      // then 6, wanted goes 0, 5, 6. Without a match it stays the default.
      for (const Given& given : c.given) {
        if (given.field == key.field) wanted = given.value;
      }
      EXPECT_EQ(g.*key.field, wanted) << c.what << ": " << key.name;
    }
    // 55 comes from Scribble, so any write to score by ReadSettings other than 55 shows here.
    EXPECT_EQ(g.score, 55) << c.what << ": only the settings are read";
  }
}

}  // namespace
