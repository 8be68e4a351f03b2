#pragma once
// The game's records: one GameState for the whole run, its invaders and bombs.
#include <cstdint>
#include <string>

#include "platform/record_list.h"
#include "platform/window_handle.h"

// The integer fields of the game's records are each listed once, here, in declaration
// order: the structs below declare them from these lists, and the simulator's dump, set
// and expect name them from the same lists, so a new field cannot drop out of either.
// X(name) is applied to each.

#define QX_INVADER_FIELDS(X) \
  X(x)                       \
  X(y)                       \
  X(dead)                    \
  X(image) /* first sprite of its animation pair */ \
  X(points)

#define QX_BOMB_FIELDS(X) \
  X(x)                    \
  X(y)

// Flags hold 0 or 1 and are tested for non-zero.
#define QX_GAME_STATE_FIELDS(X)                                                          \
  /* Play. */                                                                            \
  X(score) X(hiScore) X(playerX) X(playerY) X(shotActive) X(shotX) X(shotY) X(gameOver) \
  X(kills) X(marchDir) X(marchDelay) X(marchTick) X(dropDistance) X(dropPending)         \
  X(animDelay) X(animTick) X(invaderFrame) X(bombOdds) X(shipActive) X(shipX)            \
  X(shipFrame)                                                                           \
  /* Options and control. */                                                             \
  X(useKeys) X(useAudio) X(useWin) X(done) X(lastEvent)                                  \
  /* Working fields of SetupWave; they carry nothing from one call to the next. */       \
  X(cursorX) X(cursorY) X(row) X(column) X(rowType) X(rowPoints)

#define QX_DECLARE_INT32_FIELD(name) std::int32_t name = 0;

struct Invader {
  QX_INVADER_FIELDS(QX_DECLARE_INT32_FIELD)
};

struct Bomb {
  QX_BOMB_FIELDS(QX_DECLARE_INT32_FIELD)
};

// Every variable of the game, one instance for the whole run.
struct GameState {
  QX_GAME_STATE_FIELDS(QX_DECLARE_INT32_FIELD)

  std::string gameTitle;
  WindowHandle windowHandle = 0;

  RecordList<Invader> invaders;
  RecordList<Bomb> bombs;
};

#undef QX_DECLARE_INT32_FIELD

// What `done` holds: the options window runs until Start Game sets kDoneOptionsChosen,
// the frame loop while it is kDoneNotYet, and kDoneQuit (Escape, the close box, a close
// request) ends the run.
inline constexpr std::int32_t kDoneNotYet = 0;
inline constexpr std::int32_t kDoneOptionsChosen = 1;
inline constexpr std::int32_t kDoneQuit = 2;

// First values before the settings are read: title, cannon position, score.
inline constexpr int kStartPlayerX = 300;
inline constexpr int kStartPlayerY = 420;
void SetFirstValues(GameState& g);
