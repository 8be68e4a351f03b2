#pragma once
#include <memory>

#include "platform/devices.h"
#include "platform/pad_keys.h"

// The devices over SDL2: windows, display, presentation and pacing, keyboard, game
// controllers, audio output. The controllers are SDL's unless `pads` reads them instead.
std::unique_ptr<Devices> MakeSdlDevices(std::unique_ptr<pad::PadReader> pads = nullptr);
