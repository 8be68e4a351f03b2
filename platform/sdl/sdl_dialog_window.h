#pragma once
// A dialog's picture (the options window's controls, the error box) in its window.
struct SDL_Window;
struct DialogPicture;

// Whether the window has a surface of its own for a dialog's picture.
bool HasDialogSurface(SDL_Window* window);
// Copies the picture into the window's own surface and shows it; false when the window
// has no surface to draw into.
bool ShowDialogPicture(SDL_Window* window, const DialogPicture& picture);
