#pragma once
#include <memory>

#include "platform/devices.h"

// The devices of the browser build: the SDL driver (canvas, keyboard, mouse, Web Audio)
// with the page's own pieces in place of what a desktop has and a page has not: pacing
// that lets the browser run between frames, the page's close, its full-screen view and
// its dialog.
std::unique_ptr<Devices> MakeWebDevices(std::unique_ptr<Devices> sdl);
