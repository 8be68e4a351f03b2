#pragma once
#include "picture.h"

// The game's thirteen pictures. Frames are 0-based.
Picture DrawCannon();
Picture DrawGameOverBanner();
Picture DrawShip(int frame);         // 0, 1, 2
Picture DrawInvaderTop(int frame);   // 0, 1
Picture DrawInvaderMid(int frame);   // 0, 1
Picture DrawInvaderLow(int frame);   // 0, 1
Picture DrawShot();
Picture DrawBomb();
