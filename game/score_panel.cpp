// The score panel, the end of a game and the game-over frames with their restart.
#include <string>

#include "game/catalogue.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "game/rules.h"
#include "platform/keyboard.h"
#include "platform/services.h"

namespace {
constexpr int kTextRed = 20;
constexpr int kTextGreen = 255;
constexpr int kTextBlue = 130;

struct TextPlace {
  int x;
  int y;
};
constexpr TextPlace kHighScorePlace{10, 5};
constexpr TextPlace kTitlePlace{170, 5};
constexpr TextPlace kScorePlace{520, 5};
constexpr TextPlace kPromptPlace{220, 450};
constexpr TextPlace kBannerPlace{162, 200};

// An 8-bit string: byte 169 is the copyright sign in the game's Windows-1252 text path.
constexpr char kTitleBanner[] = "Quendrix \xA9 2026";
// Kept word for word, grammar and all: it is the text players know.
constexpr char kRestartPrompt[] = "Press 'S' to Starts a New Game";

// Plain decimal: a minus sign when negative, no leading zeros, no grouping.
std::string Decimal(std::int32_t n) { return std::to_string(n); }

void DrawText(Services& s, TextPlace place, const std::string& text) {
  SetPen(s, place.x, place.y);
  DrawString(s, text);
}
}  // namespace

void RaiseBestScore(GameState& g) {
  if (g.score > g.hiScore) g.hiScore = g.score;
}

void DrawScorePanel(GameState& g, Services& s) {
  FillBackBuffer(s, 0, 0, 0);
  // When the text cannot be opened the text calls below do nothing; the best score is
  // still raised.
  OpenText(s);
  SetTransparentBackground(s);
  SetTextColor(s, kTextRed, kTextGreen, kTextBlue);
  // Raised before it is drawn, so a negative best score from the settings never shows.
  RaiseBestScore(g);
  DrawText(s, kHighScorePlace, "High Score: " + Decimal(g.hiScore));
  DrawText(s, kTitlePlace, kTitleBanner);
  DrawText(s, kScorePlace, "Score: " + Decimal(g.score));
  if (g.gameOver != 0) DrawText(s, kPromptPlace, kRestartPrompt);
  CloseText(s);
}

void EndGame(GameState& g, Services& s) {
  g.gameOver = 1;
  g.marchDir = 0;
  if (g.useAudio != 0) {
    HaltSound(s, AllSounds);
    StartSound(s, SoundPlayerHit, 0);
  }
}

void StepGameOver(GameState& g, Services& s) {
  // S is asked only here, so its release counts only after it was seen down in a
  // game-over frame.
  if (KeyJustReleased(s, keys::kS)) {
    SetupWave(g, s);
    g.score = 0;
    g.playerX = kStartPlayerX;
    g.playerY = kStartPlayerY;
  }
  // Drawn in the restart frame too: that frame still shows the old game.
  DrawSpriteOpaque(s, SpriteGameOver, kBannerPlace.x, kBannerPlace.y);
}
