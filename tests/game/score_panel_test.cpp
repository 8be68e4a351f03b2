// The score panel: the top line in order, the best score rising, the prompt in game over.
#include <climits>

#include "game/play_fixture.h"

namespace {

using ScorePanelTest = PlayFixture;

// The space after \xA9 also ends the hex escape: a digit placed directly behind it would be read
// as part of the escape.
const char kTitle[] = "Quendrix \xA9 2026";
const char kPrompt[] = "Press 'S' to Starts a New Game";

TEST_F(ScorePanelTest, ClearsToBlackThenWritesTheTopLineInOrder) {
  Start();
  BackBuffer::Pixels& pixels = s.screen.MutablePixels();
  // A non-zero fill makes the clear visible: any byte the panel leaves alone stays 0xAB and fails
  // the all-zero check. The text calls are only recorded in text.ops, so they leave no pixels
  // behind.
  std::fill(pixels.begin(), pixels.end(), std::uint8_t{0xAB});
  g.score = 40;
  g.hiScore = 10;
  DrawScorePanel(g, s);
  EXPECT_TRUE(std::all_of(s.screen.pixels().begin(), s.screen.pixels().end(),
                          [](std::uint8_t b) { return b == 0; }));
  // The whole list is compared, so an added, missing or reordered call fails. With score 40
  // against a best of 10, "High Score: 40" also proves that the best is raised before the line is
  // written.
  EXPECT_EQ(text.ops, (std::vector<std::string>{
                          "open", "transparent", "colour 20 255 130",
                          "pen 10 5", "text High Score: 40",
                          "pen 170 5", std::string("text ") + kTitle,
                          "pen 520 5", "text Score: 40",
                          "close"}));
}

TEST_F(ScorePanelTest, TheTitleIsAnEightBitStringWithTheCopyrightByte) {
  Start();
  DrawScorePanel(g, s);
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  // Eight letters, a space, one byte for the sign, a space and four digits make 15. In UTF-8 the
  // sign would take two bytes and the size would be 16.
  ASSERT_EQ(texts[1].size(), 15u);
  // Where plain char is signed, 0xA9 reads as -87, so the cast is needed to compare with 169.
  EXPECT_EQ(static_cast<unsigned char>(texts[1][9]), 169);
}

TEST_F(ScorePanelTest, ThePromptShowsOnlyWhenTheGameIsOverAtThePanelStep) {
  for (const int gameOver : {0, 1}) {
    SCOPED_TRACE(gameOver);
    Start();
    g.gameOver = gameOver;
    DrawScorePanel(g, s);
    std::vector<std::string> expected{"High Score: 0", kTitle, "Score: 0"};
    if (gameOver != 0) expected.push_back(kPrompt);
    EXPECT_EQ(Texts(), expected);
    if (gameOver != 0) {
      const auto& ops = text.ops;
      // Stops here on a short list, as size() - 3 is unsigned and would wrap to a huge index.
      ASSERT_GE(ops.size(), 3u);
      // The prompt is the last text, so the list ends with its pen move, its string and the close.
      EXPECT_EQ(ops[ops.size() - 3], "pen 220 450");
      EXPECT_EQ(ops.back(), "close");
    }
  }
}

TEST_F(ScorePanelTest, BestScoreRisesWithTheScoreAndNumbersArePlainDecimal) {
  struct Case {
    int score;
    int hiScore;
    int hiAfter;
    const char* highText;
    const char* scoreText;
  };
  // The best ends as the larger of the two numbers: -7 beats -20, but -30 leaves -20 in place. The
  // INT_MAX and INT_MIN rows hold the longest numbers an int can print, sign included.
  const Case cases[] = {
      {0, 0, 0, "High Score: 0", "Score: 0"},
      {40, 10, 40, "High Score: 40", "Score: 40"},
      {40, 40, 40, "High Score: 40", "Score: 40"},
      {10, 2500, 2500, "High Score: 2500", "Score: 10"},
      // A negative best score from the settings file never shows.
      {0, -20, 0, "High Score: 0", "Score: 0"},
      {-7, -20, -7, "High Score: -7", "Score: -7"},
      {-30, -20, -20, "High Score: -20", "Score: -30"},
      {1000000, 0, 1000000, "High Score: 1000000", "Score: 1000000"},
      {INT_MAX, 5, INT_MAX, "High Score: 2147483647", "Score: 2147483647"},
      {INT_MIN, INT_MIN, INT_MIN, "High Score: -2147483648", "Score: -2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.highText) + " / " + c.scoreText);
    Start();
    g.score = c.score;
    g.hiScore = c.hiScore;
    DrawScorePanel(g, s);
    EXPECT_EQ(g.hiScore, c.hiAfter);
    EXPECT_EQ(Texts(), (std::vector<std::string>{c.highText, kTitle, c.scoreText}));
  }
}

TEST_F(ScorePanelTest, TheBestScoreRisesEvenWhenTextCannotBeDrawn) {
  Start();
  // With opening refused no text is recorded, so the new best can't depend on the drawing
  // succeeding.
  text.openResult = false;
  g.score = 90;
  DrawScorePanel(g, s);
  EXPECT_EQ(g.hiScore, 90);
  EXPECT_TRUE(Texts().empty());
}

// --- game over and the restart on S ---

class RestartTest : public PlayFixture {
 protected:
  // Ends the game the way a bomb does, with a score to lose.
  void EndGame() {
    g.gameOver = 1;
    g.marchDir = 0;
    g.score = 120;
  }
};

TEST_F(RestartTest, OnlyAReleaseSeenDownInGameOverRestarts) {
  struct Step {
    bool over;  // the game is over when the frame starts
    bool sDown;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int restartStep;  // 1-based; 0: none
  };
  // In "held as the game ends", S goes down in play, is still down in the game-over frame of step
  // 2, and its release in step 3 restarts. In "pressed and released during play" the release is
  // already over by step 2, so step 3 finds nothing to act on.
  const Case cases[] = {
      {"pressed and released in game over", {{true, true}, {true, false}}, 2},
      {"held for a while", {{true, true}, {true, true}, {true, true}, {true, false}}, 4},
      {"never down", {{true, false}, {true, false}}, 0},
      {"pressed and released during play", {{false, true}, {false, false}, {true, false}}, 0},
      {"held as the game ends", {{false, true}, {true, true}, {true, false}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    int restartedAt = 0;
    int step = 0;
    for (const Step& st : c.steps) {
      ++step;
      if (st.over && g.gameOver == 0 && restartedAt == 0) EndGame();
      Key(keys::kS, st.sDown);
      Frame();
      // Needs st.over, because gameOver is 0 in ordinary play steps too and they would count as
      // restarts.
      if (restartedAt == 0 && st.over && g.gameOver == 0) restartedAt = step;
    }
    EXPECT_EQ(restartedAt, c.restartStep);
    Key(keys::kS, false);
    Frame();  // clears the seen-down mark of S for the next case
  }
}

TEST_F(RestartTest, TheRestartFrameStillShowsTheOldGameAndTheNextOneIsFreshPlay) {
  Start();
  g.hiScore = 300;
  g.score = 250;
  Frames(7);  // counters somewhere in their cycle
  // Replaces the score of 250 with 120, which is the old score expected on the panel below.
  EndGame();
  InvaderAt(3).dead = 1;
  AddBomb(50, 100);
  g.shipActive = 1;
  g.shipX = 400;
  g.playerX = 77;
  Key(keys::kS, true);
  Frame();
  // Read after the key-down frame, so the checks below measure the restart frame alone.
  const int marchTick = g.marchTick;
  const int animTick = g.animTick;
  // Empties the sound record, so that the later check sees just what the restart frame starts.
  TakeSounds();

  Key(keys::kS, false);
  Frame();  // the restart frame
  EXPECT_EQ(g.gameOver, 0);
  EXPECT_EQ(g.score, 0);
  EXPECT_EQ(g.hiScore, 300);
  EXPECT_EQ(g.playerX, 300);
  EXPECT_EQ(g.playerY, 420);
  EXPECT_EQ(g.invaders.Size(), 50u);
  EXPECT_EQ(InvaderAt(3).dead, 0);
  EXPECT_EQ(g.bombs.Size(), 0u);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"start 3 1"});
  // Drawn before the restart: the old score and the prompt; after it: the banner.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"High Score: 300", kTitle, "Score: 120", kPrompt}));
  EXPECT_TRUE(Drew(DrawCall::Kind::Opaque, SpriteGameOver, 162, 200));
  EXPECT_TRUE(DrawsOf(SpriteCannon).empty());
  EXPECT_EQ(trace.draws.back().sprite, SpriteGameOver);
  // Counters and the ship carry on.
  EXPECT_EQ(g.shipActive, 1);
  // The ship moves 2 pixels a frame: 400 to 398 in the key-down frame, 396 in the restart frame,
  // then 394 in play.
  EXPECT_EQ(g.shipX, 396);
  // The tick runs from 0 to 4, so a 4 is followed by 0.
  EXPECT_EQ(g.marchTick, (marchTick + 1) % 5);
  EXPECT_EQ(g.animTick, animTick + 1);

  Frame();  // ordinary play
  EXPECT_EQ(Texts(), (std::vector<std::string>{"High Score: 300", kTitle, "Score: 0"}));
  EXPECT_TRUE(DrawsOf(SpriteGameOver).empty());
  EXPECT_TRUE(Drew(DrawCall::Kind::Opaque, SpriteCannon, 300, 420));
  EXPECT_EQ(g.shipX, 394);
}

TEST_F(RestartTest, TheBannerShowsInTheVeryFrameTheGameEnds) {
  Start();
  OnlyInvader(50, 420);  // below the line: the pass ends the game
  Frame();
  EXPECT_EQ(g.gameOver, 1);
  // The game was still on when this frame began, so the banner and the absent cannon show that
  // both are decided after the invader pass.
  EXPECT_TRUE(Drew(DrawCall::Kind::Opaque, SpriteGameOver, 162, 200));
  EXPECT_TRUE(DrawsOf(SpriteCannon).empty());
  // The prompt was drawn before the pass: it shows from the next frame.
  EXPECT_EQ(Texts().size(), 3u);
  Frame();
  EXPECT_EQ(Texts().back(), kPrompt);
}

}  // namespace
