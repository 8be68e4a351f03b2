// The bombs: falling, hitting the cannon, leaving at the bottom.
#include "game/catalogue.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "game/rules.h"
#include "platform/services.h"

namespace {
constexpr int kFallSpeed = 2;
constexpr int kRemovalLine = 470;  // below it after the move: gone, at 471 or 472
}  // namespace

void StepBombs(GameState& g, Services& s) {
  // The one game-over test of the bombs. During game over they freeze: not moved, tested,
  // drawn or removed. New ones still pile up from the invader pass until the next wave
  // empties the list.
  if (g.gameOver != 0) return;
  g.bombs.RewindCursor();
  while (g.bombs.StepCursor()) {
    Bomb& bomb = g.bombs.Current();
    bomb.y += kFallSpeed;
    // A hit does not end the pass: a second bomb on the cannon stops the sounds and
    // restarts the hit sound again.
    if (SpritesCollide(s, SpriteBomb, bomb.x, bomb.y, SpriteCannon, g.playerX, g.playerY) != 0) {
      EndGame(g, s);
    }
    if (bomb.y > kRemovalLine) {
      // The cursor falls back, so the next step yields the bomb after this one.
      g.bombs.RemoveRecord();
    } else {
      DrawSpriteKeyed(s, SpriteBomb, bomb.x, bomb.y);
    }
  }
}
