// The first values, one frame in its phase order, and the loop of frames.
#include "game/frame_loop.h"

#include "game/game_state.h"
#include "game/phases.h"
#include "platform/keyboard.h"
#include "platform/services.h"

void SetFirstValues(GameState& g) {
  g.gameTitle = "Quendrix";
  g.playerX = kStartPlayerX;
  g.playerY = kStartPlayerY;
  g.score = 0;
}

void RunFrame(GameState& g, Services& s) {
  if (g.useWin != 0 && PollEvent(s) == kEventClose) g.done = kDoneQuit;
  SampleKeys(s);
  if (KeyJustReleased(s, keys::kEscape)) g.done = kDoneQuit;
  ReadCannonKeys(g, s);
  DrawScorePanel(g, s);
  StepBonusShip(g, s);
  AdvanceCounters(g);
  PassInvaders(g, s);
  if (g.dropPending != 0) DropFormation(g);
  // Each phase reads gameOver as it stands now: a game over from the pass freezes the
  // bombs, and one from the pass or the bombs stops the cannon, in this same frame.
  StepBombs(g, s);
  if (g.gameOver == 0) {
    StepCannonAndShot(g, s);
  } else {
    StepGameOver(g, s);
  }
  PresentFrame(s);
  // Full screen has no PollEvent: a close request (Alt+F4, session end, SIGTERM) is
  // taken in by the present and ends the loop as the close box does in a window.
  if (CloseRequested(s)) g.done = kDoneQuit;
}

void RunFrameLoop(GameState& g, Services& s) {
  g.done = kDoneNotYet;
  while (g.done == kDoneNotYet) RunFrame(g, s);
}
