#pragma once
// A dialog's picture (the options window's controls, the error box) in its window.
struct SDL_Window;
struct DialogPicture;

// Whether the window has a surface of its own for a dialog's picture.
bool HasDialogSurface(SDL_Window* window);
// Copies the picture into the window's own surface and shows it, laid out in it where the
// window is larger; false when the window has no surface to draw into.
bool ShowDialogPicture(SDL_Window* window, const DialogPicture& picture);

// The same through the window's renderer, made at the first picture and kept with the
// window (SDL_GetRenderer): for a window without a surface of its own. False when no
// renderer can be made.
bool ShowDialogPictureThroughRenderer(SDL_Window* window, const DialogPicture& picture);
