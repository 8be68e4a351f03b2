// A new wave: the formation of fifty laid out row by row, the speeds back to their start.
#include "game/catalogue.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "platform/services.h"

namespace {
constexpr int kRows = 5;
constexpr int kColumns = 10;
constexpr int kSpacing = 50;  // between neighbours, in both directions
constexpr int kTopRowY = 60;

struct RowKind {
  int image;
  int points;
};
// By rowType, 1 to 5.
constexpr RowKind kRowKinds[kRows] = {
    {SpriteInvaderTop, 40}, {SpriteInvaderMid, 20}, {SpriteInvaderMid, 20},
    {SpriteInvaderLow, 10}, {SpriteInvaderLow, 10},
};

constexpr int kStartMarchDelay = 4;
constexpr int kStartAnimDelay = 20;
constexpr int kStartBombOdds = 2000;
constexpr int kStartDropDistance = 10;
}  // namespace

void SetupWave(GameState& g, Services& s) {
  g.invaders.EmptyList();
  g.bombs.EmptyList();
  g.shotX = 0;
  g.shotY = 0;
  g.cursorX = 0;
  g.cursorY = kTopRowY;
  g.rowType = 1;
  g.marchDir = 1;
  g.marchDelay = kStartMarchDelay;
  g.gameOver = 0;
  g.shotActive = 0;
  g.kills = 0;
  g.animDelay = kStartAnimDelay;
  g.bombOdds = kStartBombOdds;
  g.dropDistance = kStartDropDistance;

  // The list is empty, so each record lands right after the one before: creation order,
  // top row first, each row left to right. The cursor ends on the last invader, which the
  // invader pass relies on when a 50th kill rebuilds the wave in mid-pass.
  for (g.row = 1; g.row <= kRows; ++g.row) {
    for (g.column = 1; g.column <= kColumns; ++g.column) {
      g.cursorX += kSpacing;
      Invader& invader = g.invaders.InsertRecord();
      invader.x = g.cursorX;
      invader.y = g.cursorY;
      invader.dead = 0;
      const RowKind& kind = kRowKinds[g.rowType - 1];
      invader.image = kind.image;
      g.rowPoints = kind.points;
      invader.points = g.rowPoints;
    }
    ++g.rowType;
    g.cursorX = 0;
    g.cursorY += kSpacing;
  }

  // No other sound is stopped here; the callers that need silence stop it first.
  if (g.useAudio != 0) StartSound(s, SoundMarch1, 1);
}
