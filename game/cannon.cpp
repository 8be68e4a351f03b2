// The cannon and its shot: the player's keys, firing, the shot's flight, parking it after a hit.
#include "game/catalogue.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "game/rules.h"
#include "platform/keyboard.h"
#include "platform/services.h"

namespace {
constexpr int kCannonSpeed = 1;
constexpr int kLeftLimit = 10;   // inclusive
constexpr int kRightLimit = 570;  // inclusive
constexpr int kShotOffsetX = 30;  // over the barrel
constexpr int kShotOffsetY = -4;
constexpr int kShotSpeed = 2;
constexpr int kShotTop = 10;  // a shot whose top edge goes above this has ended
}  // namespace

void ReadCannonKeys(GameState& g, Services& s) {
  // Runs during game over too: the unseen cannon still moves and can still fire, and the
  // invader pass tests it where it now stands.
  // Left is applied before Right, each clamped at once: with both held at the left limit
  // 10 becomes 9, is held at 10, then goes to 11, where it stays.
  if (KeyHeld(s, keys::kLeft)) {
    g.playerX -= kCannonSpeed;
    if (g.playerX < kLeftLimit) g.playerX = kLeftLimit;
  }
  if (KeyHeld(s, keys::kRight)) {
    g.playerX += kCannonSpeed;
    if (g.playerX > kRightLimit) g.playerX = kRightLimit;
  }
  // Space with a shot in flight is not remembered: holding it fires again on the frame
  // after the shot ends.
  if (KeyHeld(s, keys::kSpace) && g.shotActive == 0) {
    g.shotActive = 1;
    g.shotX = g.playerX + kShotOffsetX;
    g.shotY = g.playerY + kShotOffsetY;
    if (g.useAudio != 0) StartSound(s, SoundFire, 0);
  }
}

void ParkShot(GameState& g) {
  g.shotActive = 0;
  g.shotX = 0;
  g.shotY = 0;
}

void StepCannonAndShot(GameState& g, Services& s) {
  DrawSpriteOpaque(s, SpriteCannon, g.playerX, g.playerY);
  if (g.shotActive == 0) return;
  g.shotY -= kShotSpeed;
  if (g.shotY < kShotTop) g.shotActive = 0;
  // Drawn also in the frame in which it ends, so its last picture is at y 8. shotX and
  // shotY keep that place afterwards, where the collision tests still look.
  DrawSpriteOpaque(s, SpriteShot, g.shotX, g.shotY);
}
