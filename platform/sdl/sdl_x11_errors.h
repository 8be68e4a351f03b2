#pragma once

// On X11, lets the program survive the one stray error SDL's blocking event wait can leave
// behind (see sdl_x11_errors.cpp). Call once the video subsystem is up; does nothing on
// other video drivers.
void IgnoreStrayWakeupErrors();
