// The formation: its counters, the pass over the invaders (hits, march, drawing, bombs), the drop.
#include "game/catalogue.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "game/rules.h"
#include "platform/services.h"

namespace {
constexpr int kBottomLine = 410;  // an invader below this ends the game
constexpr int kRightLimit = 570;  // beyond it at a march step: turn left
constexpr int kLeftLimit = 10;    // beyond it at a march step: turn right
constexpr int kBombOffsetX = 25;  // a new bomb starts under the invader's middle
constexpr int kBombOffsetY = 40;
constexpr int kInvaderFrames = 2;
constexpr int kShipFrames = 3;
constexpr int kKillsPerWave = 50;

// One stage of a wave's speed-up, entered at the kill that brings `kills` to `kills`.
struct SpeedUp {
  int kills;
  int marchDelay;
  int animDelay;  // kKeep: left as it was
  int bombOdds;
  int dropIncrease;
  int marchSound;  // kKeep: the running march sound goes on
};
constexpr int kKeep = -1;

// Tested in this order, each by equality.
constexpr SpeedUp kSpeedUps[] = {
    {40, 0, 5, 100, 1, SoundMarch4},
    {30, 1, 10, 500, 1, SoundMarch3},
    {20, 2, 15, 1000, 1, SoundMarch2},
    {10, 3, kKeep, 1500, 1, kKeep},
};

void ApplySpeedUp(GameState& g, Services& s) {
  for (const SpeedUp& row : kSpeedUps) {
    if (g.kills != row.kills) continue;
    g.marchDelay = row.marchDelay;
    if (row.animDelay != kKeep) g.animDelay = row.animDelay;
    g.bombOdds = row.bombOdds;
    g.dropDistance += row.dropIncrease;
    if (row.marchSound != kKeep && g.useAudio != 0) {
      // Stopping every sound also cuts this kill's hit sound and any ship sound.
      HaltSound(s, AllSounds);
      StartSound(s, row.marchSound, 1);
    }
  }
}

int InvaderSprite(const GameState& g, const Invader& invader) {
  return invader.image + g.invaderFrame;
}

// The cannon test: the invader against the cannon's stored place (tested during game over
// too, though the cannon is not drawn then) and against the bottom line.
void TestCannon(GameState& g, Services& s, Invader& invader) {
  const bool touches = SpritesCollide(s, InvaderSprite(g, invader), invader.x, invader.y,
                                      SpriteCannon, g.playerX, g.playerY) != 0;
  if (!touches && invader.y <= kBottomLine) return;
  invader.dead = 1;
  EndGame(g, s);
}

// The shot test: the invader against the shot's stored position. shotActive is not looked
// at, so a shot frozen by a game over still kills.
void TestShot(GameState& g, Services& s, Invader& invader) {
  if (SpritesCollide(s, InvaderSprite(g, invader), invader.x, invader.y, SpriteShot, g.shotX,
                     g.shotY) == 0) {
    return;
  }
  if (g.useAudio != 0) StartSound(s, SoundInvaderHit, 0);
  invader.dead = 1;
  g.score += invader.points;
  ParkShot(g);
  ++g.kills;
  ApplySpeedUp(g, s);
  if (g.kills == kKillsPerWave) {
    if (g.useAudio != 0) HaltSound(s, AllSounds);
    // Frees `invader`: the caller goes on with the list's current record, now the new
    // wave's last invader.
    SetupWave(g, s);
  }
}

// The march step. Tested invader by invader with the direction of that moment: invaders
// before a turning one have already stepped the old way, which leaves the spacing uneven
// at every reversal.
void MarchStep(GameState& g, Invader& invader) {
  if (invader.x > kRightLimit) {
    g.marchDir = -1;
    g.dropPending = 1;
  }
  if (invader.x < kLeftLimit) {
    g.marchDir = 1;
    g.dropPending = 1;
  }
  invader.x += g.marchDir;
}
}  // namespace

void AdvanceCounters(GameState& g) {
  // Never reset by a new wave or a restart; compared with greater-than so that a smaller
  // delay takes effect at once.
  if (++g.marchTick > g.marchDelay) g.marchTick = 0;
  if (++g.animTick > g.animDelay) {
    g.animTick = 0;
    if (++g.invaderFrame >= kInvaderFrames) g.invaderFrame = 0;
    // The ship's frame turns whether or not a ship is out.
    if (++g.shipFrame >= kShipFrames) g.shipFrame = 0;
  }
}

void PassInvaders(GameState& g, Services& s) {
  const bool marchFrame = g.marchTick == 0;
  g.invaders.RewindCursor();
  while (g.invaders.StepCursor()) {
    if (g.invaders.Current().dead != 0) continue;
    // Everything from the cannon test to the bomb drop runs in full even for an invader
    // just marked dead: it still steps, is drawn once more and may drop a bomb. The tests
    // use the position before the step.
    TestCannon(g, s, g.invaders.Current());
    TestShot(g, s, g.invaders.Current());
    // Re-read after the shot test: a 50th kill has rebuilt the list, and the rest of this
    // turn goes to the new wave's last invader.
    Invader& invader = g.invaders.Current();
    if (marchFrame) MarchStep(g, invader);
    DrawSpriteOpaque(s, InvaderSprite(g, invader), invader.x, invader.y);
    if (RandomUpTo(s, g.bombOdds) == g.bombOdds) {
      // The bombs cursor stands on the last bomb (or before the first of an empty list),
      // so new bombs append and the list stays oldest first.
      Bomb& bomb = g.bombs.InsertRecord();
      bomb.x = invader.x + kBombOffsetX;
      bomb.y = invader.y + kBombOffsetY;
    }
  }
}

void DropFormation(GameState& g) {
  // Dead invaders drop too; however many invaders reached a side, the formation drops once.
  g.invaders.RewindCursor();
  while (g.invaders.StepCursor()) g.invaders.Current().y += g.dropDistance;
  g.dropPending = 0;
}
