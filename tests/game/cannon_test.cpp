// The cannon's keys, firing, the shot's flight and its repeat after a miss.
#include "game/play_fixture.h"

namespace {

struct Keys {
  bool left = false;
  bool right = false;
  bool space = false;
};

class CannonKeysTest : public PlayFixture {
 protected:
  // Sets all three keys on each call, so a key left out of the braces is released: Hold({}) lets
  // go of everything.
  void Hold(Keys k) {
    Key(keys::kLeft, k.left);
    Key(keys::kRight, k.right);
    Key(keys::kSpace, k.space);
  }
  // The keys are sampled before they are read, as ReadCannonKeys works from the last sample. No
  // other part of a frame runs here, so a shot just fired has not yet moved.
  void InputStep() {
    SampleKeys(s);
    ReadCannonKeys(g, s);
  }
};

TEST_F(CannonKeysTest, ArrowsMoveOnePixelAFrameWithinTheLimits) {
  struct Case {
    const char* what;
    int startX;
    Keys keys;
    int frames;
    int endX;
  };
  // At the right limit, both keys end where they began: left takes 570 to 569, then right brings
  // it back to 570.
  const Case cases[] = {
      {"left", 300, {true, false}, 1, 299},
      {"right", 300, {false, true}, 1, 301},
      {"left onto the limit", 11, {true, false}, 1, 10},
      {"left at the limit", 10, {true, false}, 3, 10},
      {"right onto the limit", 569, {false, true}, 3, 570},
      {"right at the limit", 570, {false, true}, 3, 570},
      {"both, mid-screen", 300, {true, true}, 5, 300},
      // Left first, clamped at once: 10 -> 9 -> 10 -> 11, then 11 -> 10 -> 11 for good.
      {"both at the left limit, one frame", 10, {true, true}, 1, 11},
      {"both at the left limit, many frames", 10, {true, true}, 4, 11},
      {"both at the right limit", 570, {true, true}, 3, 570},
      {"none", 300, {}, 3, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    g.playerX = c.startX;
    Hold(c.keys);
    for (int i = 0; i < c.frames; ++i) InputStep();
    EXPECT_EQ(g.playerX, c.endX);
    EXPECT_EQ(g.shotActive, 0);
  }
}

TEST_F(CannonKeysTest, FiringStartsTheShotOverTheBarrelAfterTheMove) {
  struct Case {
    const char* what;
    int startX;
    Keys keys;
    int shotX;
  };
  // The shot starts at the cannon's x after the move, plus 30. From 200 with right held, the
  // cannon goes to 201 and the shot to 231; from 570 the move is held at the limit, which gives
  // 600.
  const Case cases[] = {
      {"standing", 300, {false, false, true}, 330},
      {"at the right limit", 570, {false, true, true}, 600},
      {"moving onto the left limit", 11, {true, false, true}, 40},
      {"moving right", 200, {false, true, true}, 231},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    g.playerX = c.startX;
    Hold(c.keys);
    InputStep();
    EXPECT_EQ(g.shotActive, 1);
    EXPECT_EQ(g.shotX, c.shotX);
    EXPECT_EQ(g.shotY, 416);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"start 1 0"});
  }
}

TEST_F(CannonKeysTest, SpaceWithAShotInFlightDoesNothing) {
  Start();
  g.shotActive = 1;
  g.shotX = 77;
  g.shotY = 88;
  Hold({false, false, true});
  InputStep();
  EXPECT_EQ(g.shotX, 77);
  EXPECT_EQ(g.shotY, 88);
  EXPECT_TRUE(TakeSounds().empty());
}

// A shot rises 2 a frame from 416 and ends at 8, so a flight takes (416 - 8) / 2 = 204 frames.
// With Space held, the next one starts in the frame after.
TEST_F(CannonKeysTest, AMissedShotRepeatsEvery204Frames) {
  Start();
  g.invaders.EmptyList();  // nothing to hit
  Hold({false, false, true});
  std::vector<int> fireFrames;
  for (int frame = 1; frame <= 409; ++frame) {
    Frame();
    for (const std::string& call : TakeSounds()) {
      if (call == "start 1 0") fireFrames.push_back(frame);
    }
    const auto shots = DrawsOf(SpriteShot);
    ASSERT_EQ(shots.size(), 1u) << "frame " << frame;
    // Counts from 1 within each flight: frame 204 is step 204, and frame 205 is step 1 of the next
    // shot. The firing frame already moves the shot, so its first picture is at 414.
    const int flightFrame = (frame - 1) % 204 + 1;
    ASSERT_EQ(shots[0].y, 416 - 2 * flightFrame) << "frame " << frame;
    ASSERT_EQ(shots[0].x, 330);
    ASSERT_EQ(g.shotActive, flightFrame == 204 ? 0 : 1) << "frame " << frame;
  }
  EXPECT_EQ(fireFrames, (std::vector<int>{1, 205, 409}));
  // Its last picture was at y 8, and the ended shot keeps that place.
  Hold({});
  // Frame 409 was the first of this shot's 204 steps, so the 203 left fit in these frames, and
  // with Space up no new shot follows.
  Frames(204);  // the shot of frame 409 runs out
  Frame();
  EXPECT_EQ(g.shotActive, 0);
  EXPECT_EQ(g.shotX, 330);
  EXPECT_EQ(g.shotY, 8);
  EXPECT_TRUE(DrawsOf(SpriteShot).empty());
}

TEST_F(CannonKeysTest, TheShotIsDrawnOverTheCannon) {
  Start();
  Hold({false, false, true});
  Frame();
  // Stops the test before the index below, where size() - 2 would wrap round on a shorter list.
  ASSERT_GE(trace.draws.size(), 2u);
  // Later draws cover earlier ones, so the order of the last two calls is what puts the shot on
  // top.
  const DrawCall& cannon = trace.draws[trace.draws.size() - 2];
  const DrawCall& shot = trace.draws.back();
  EXPECT_EQ(cannon.sprite, SpriteCannon);
  EXPECT_EQ(cannon.kind, DrawCall::Kind::Opaque);
  EXPECT_EQ(cannon.x, 300);
  EXPECT_EQ(cannon.y, 420);
  EXPECT_EQ(shot.sprite, SpriteShot);
  EXPECT_EQ(shot.kind, DrawCall::Kind::Opaque);
  EXPECT_EQ(shot.y, 414);
}

TEST_F(CannonKeysTest, DuringGameOverTheUnseenCannonMovesAndFiresButTheShotFreezes) {
  Start();
  g.gameOver = 1;
  g.marchDir = 0;
  Hold({false, true, true});
  Frame();
  EXPECT_EQ(g.playerX, 301);
  EXPECT_EQ(g.shotActive, 1);
  EXPECT_EQ(g.shotX, 331);
  EXPECT_EQ(g.shotY, 416);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"start 1 0"});
  EXPECT_TRUE(DrawsOf(SpriteCannon).empty());
  EXPECT_TRUE(DrawsOf(SpriteShot).empty());
  // Space is still held, but the frozen shot stays active and blocks another firing: the cannon
  // moves on to 304 with no new sound.
  Frames(3);
  EXPECT_EQ(g.playerX, 304);
  EXPECT_EQ(g.shotY, 416);
  EXPECT_TRUE(TakeSounds().empty());
}

}  // namespace
