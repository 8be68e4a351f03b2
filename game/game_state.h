#pragma once
#include <cstdint>
#include <string>

#include "platform/record_list.h"
#include "platform/window_handle.h"

struct Invader {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t dead = 0;
  std::int32_t image = 0;  // first sprite of its animation pair
  std::int32_t points = 0;
};

struct Bomb {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Every variable of the game, one instance for the whole run. Flags hold 0 or 1 and are
// tested for non-zero.
struct GameState {
  // Play.
  std::int32_t score = 0;
  std::int32_t hiScore = 0;
  std::int32_t playerX = 0;
  std::int32_t playerY = 0;
  std::int32_t shotActive = 0;
  std::int32_t shotX = 0;
  std::int32_t shotY = 0;
  std::int32_t gameOver = 0;
  std::int32_t kills = 0;
  std::int32_t marchDir = 0;
  std::int32_t marchDelay = 0;
  std::int32_t marchTick = 0;
  std::int32_t dropDistance = 0;
  std::int32_t dropPending = 0;
  std::int32_t animDelay = 0;
  std::int32_t animTick = 0;
  std::int32_t invaderFrame = 0;
  std::int32_t bombOdds = 0;
  std::int32_t shipActive = 0;
  std::int32_t shipX = 0;
  std::int32_t shipFrame = 0;

  // Options and control.
  std::int32_t useKeys = 0;
  std::int32_t useAudio = 0;
  std::int32_t useWin = 0;
  std::int32_t done = 0;
  std::string gameTitle;
  std::int32_t lastEvent = 0;
  WindowHandle windowHandle = 0;

  // Working fields of SetupWave; they carry nothing from one call to the next.
  std::int32_t cursorX = 0;
  std::int32_t cursorY = 0;
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::int32_t rowType = 0;
  std::int32_t rowPoints = 0;

  RecordList<Invader> invaders;
  RecordList<Bomb> bombs;
};

// First values before the settings are read: title, cannon position, score.
inline constexpr int kStartPlayerX = 300;
inline constexpr int kStartPlayerY = 420;
void SetFirstValues(GameState& g);
