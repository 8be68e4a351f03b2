// The bonus ship: its random appearance, its flight along the top, the shot that brings it down.
#include "game/catalogue.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "game/rules.h"
#include "platform/services.h"

namespace {
constexpr int kAppearanceOdds = 500;  // 1 in 501 per frame without a ship
constexpr int kStartX = 640;          // just beyond the right edge
constexpr int kFlightY = 20;
constexpr int kSpeed = 2;
constexpr int kGoneX = -80;  // below this the ship has left
constexpr int kReward = 100;
}  // namespace

void StepBonusShip(GameState& g, Services& s) {
  // No draw while a ship is out, so the ships' timing is the only thing the random
  // numbers decide here.
  if (g.shipActive == 0 && RandomUpTo(s, kAppearanceOdds) == kAppearanceOdds) {
    g.shipActive = 1;
    g.shipX = kStartX;
    if (g.useAudio != 0) StartSound(s, SoundShip, 0);
  }
  if (g.shipActive == 0) return;
  g.shipX -= kSpeed;
  if (g.shipX < kGoneX) {
    g.shipActive = 0;
    return;
  }
  const int picture = SpriteShip + g.shipFrame;
  // The shot's stored position is tested whether or not it is in flight, so a shot
  // frozen by a game over can still bring a ship down.
  if (SpritesCollide(s, picture, g.shipX, kFlightY, SpriteShot, g.shotX, g.shotY) != 0) {
    g.score += kReward;
    g.shipActive = 0;
    ParkShot(g);
    return;
  }
  DrawSpriteKeyed(s, picture, g.shipX, kFlightY);
}
