// Every image and sound registered under its number, sounds only with sound on.
#include <set>

#include "assets/asset_block.h"
#include "game/play_fixture.h"
#include "platform/back_buffer.h"

namespace {

using CatalogueTest = PlayFixture;

TEST_F(CatalogueTest, EveryImageLandsUnderItsNumber) {
  Start();
  struct Case {
    int number;
    int fileIndex;  // position in the asset block
    int width;
    int height;
  };
  const Case cases[] = {
      {SpriteCannon, 0, 61, 39},      {SpriteGameOver, 1, 325, 50},
      {SpriteShip, 2, 80, 40},        {SpriteShip + 1, 3, 80, 40},
      {SpriteShip + 2, 4, 80, 40},    {SpriteInvaderMid, 5, 50, 40},
      {SpriteInvaderMid + 1, 6, 50, 40}, {SpriteInvaderLow, 7, 50, 40},
      {SpriteInvaderLow + 1, 8, 50, 40}, {SpriteInvaderTop, 9, 50, 40},
      {SpriteInvaderTop + 1, 10, 50, 40}, {SpriteShot, 11, 3, 14},
      {SpriteBomb, 12, 8, 14},
  };
  // The same files decoded on their own, to tell apart the images of equal size.
  BackBuffer screen(16);
  SpriteStore reference(screen);
  for (const Case& c : cases) {
    SCOPED_TRACE("sprite " + std::to_string(c.number));
    const SpriteStore::Sprite* sprite = s.sprites.Find(c.number);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, c.width);
    EXPECT_EQ(sprite->height, c.height);
    const auto bytes = assets::AssetFileBytes(c.fileIndex);
    ASSERT_NE(reference.RegisterSprite(0, bytes.data(), bytes.size(), 0), 0);
    EXPECT_TRUE(sprite->pixels == reference.Find(0)->pixels);
  }
  for (const int unused : {0, 1, 2, 3, 4, 5, 6, 7, 9, 22}) {
    EXPECT_EQ(s.sprites.Find(unused), nullptr) << unused;
  }
}

TEST_F(CatalogueTest, SoundsAreRegisteredOnlyWithSoundOn) {
  const std::size_t samples[] = {4080, 8731, 1098, 982, 1042, 1054, 25805, 6334};
  for (const bool audio : {true, false}) {
    SCOPED_TRACE(audio ? "sound on" : "sound off");
    Start(audio);
    for (int n = 1; n <= 8; ++n) {
      EXPECT_EQ(s.sounds->SampleBytes(n), audio ? samples[n - 1] : 0u) << "sound " << n;
    }
  }
}

// One of everything that makes a sound: firing, a ship, a whole wave shot down with its
// speed-ups, a bomb on the cannon, an invader at the line, a restart.
class SoundCallsTest : public PlayFixture {
 protected:
  void PlayEverything() {
    Key(keys::kSpace, true);
    SampleKeys(s);
    ReadCannonKeys(g, s);
    Key(keys::kSpace, false);
    s.random.SetMode(Random::Mode::Always);
    StepBonusShip(g, s);
    s.random.SetMode(Random::Mode::Never);
    g.marchTick = 1;
    for (int n = 1; n <= 50; ++n) {
      AimAt(n);
      PassInvaders(g, s);
    }
    const auto touch = TouchSpot(SpriteCannon, g.playerX, g.playerY, SpriteBomb);
    ASSERT_TRUE(touch.has_value());
    AddBomb(touch->x, touch->y - 2);
    StepBombs(g, s);
    ASSERT_EQ(g.gameOver, 1);
    InvaderAt(1).y = 420;
    PassInvaders(g, s);
    Key(keys::kS, true);
    SampleKeys(s);
    StepGameOver(g, s);
    Key(keys::kS, false);
    SampleKeys(s);
    StepGameOver(g, s);
    ASSERT_EQ(g.gameOver, 0);
  }
};

TEST_F(SoundCallsTest, SoundOffMakesNoSoundCallAtAll) {
  Start(false);
  PlayEverything();
  EXPECT_TRUE(trace.sounds.empty());
}

TEST_F(SoundCallsTest, SoundOnUsesEveryOneOfTheEightSounds) {
  Start(true);
  PlayEverything();
  std::set<int> started;
  for (const SoundCall& c : trace.sounds) {
    if (c.kind == SoundCall::Kind::Start) started.insert(c.number);
  }
  EXPECT_EQ(started, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
