#pragma once
// Rules that more than one phase applies, each written once in the file of its subsystem.

struct GameState;
struct Services;

// The cannon was hit or reached: the game is over, the formation stops marching, and the
// hit sound cuts every other sound.                                        (score_panel.cpp)
void EndGame(GameState& g, Services& s);
// The shot hit something: it stops and is parked in the top-left corner, where no invader
// or ship can reach it, so it makes at most one hit per frame.                  (cannon.cpp)
void ParkShot(GameState& g);
