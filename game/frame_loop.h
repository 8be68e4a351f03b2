#pragma once
// The frame and the frame loop, over the game state and the services.

struct GameState;
struct Services;

// One whole frame, window events to presentation.
void RunFrame(GameState& g, Services& s);
// Frames until `done` is kDoneQuit, tested only at the top of the loop.
void RunFrameLoop(GameState& g, Services& s);
