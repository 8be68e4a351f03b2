// The browser build's stand-ins for the ways SDL shows pictures: the page shows play, the
// dialogs and the message boxes itself (platform/web), so none of them is ever asked for
// there, and SDL's window surfaces and renderers stay out of the download.
#include "platform/back_buffer.h"
#include "platform/sdl/sdl_dialog_window.h"
#include "platform/sdl/sdl_presenters.h"
#include "platform/sdl/sdl_window_surface.h"

std::unique_ptr<SdlPresenter> OpenScaledSurface(SDL_Window*, int, int, int) { return nullptr; }
std::unique_ptr<SdlPresenter> OpenScaledRenderer(SDL_Window*, int, int, int, bool) { return nullptr; }
bool PresentThroughRenderer(SDL_Window*) { return false; }

bool HasDialogSurface(SDL_Window*) { return false; }
bool ShowDialogPicture(SDL_Window*, const DialogPicture&) { return false; }
bool ShowDialogPictureThroughRenderer(SDL_Window*, const DialogPicture&) { return false; }
