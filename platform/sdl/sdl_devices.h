#pragma once
#include <memory>

#include "platform/devices.h"

// The devices over SDL2: windows, display, presentation and pacing, keyboard, audio output.
std::unique_ptr<Devices> MakeSdlDevices();
