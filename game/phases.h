#pragma once
// The phases of one frame, each a function over the game state, in their frame order.
// Each lives in the file of its subsystem.

struct GameState;
struct Services;

void ReadCannonKeys(GameState& g, Services& s);     // cannon.cpp
void DrawScorePanel(GameState& g, Services& s);     // score_panel.cpp
void StepBonusShip(GameState& g, Services& s);      // bonus_ship.cpp
void AdvanceCounters(GameState& g);                 // formation.cpp
void PassInvaders(GameState& g, Services& s);       // formation.cpp
void DropFormation(GameState& g);                   // formation.cpp
void StepBombs(GameState& g, Services& s);          // bombs.cpp
void StepCannonAndShot(GameState& g, Services& s);  // cannon.cpp
void StepGameOver(GameState& g, Services& s);       // score_panel.cpp

// The best score raised to the score, as every panel step does; also once more when the
// frame loop ends and wherever the run saves, so that the points of the last frame (made
// after its panel step) are kept.
void RaiseBestScore(GameState& g);  // score_panel.cpp

void SetupWave(GameState& g, Services& s);       // wave.cpp
void RegisterAssets(GameState& g, Services& s);  // catalogue.cpp
