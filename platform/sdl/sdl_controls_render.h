#pragma once

struct SDL_Renderer;
class ControlSet;

// Paints the options window's client area: button-face background and every control.
void RenderControls(SDL_Renderer* renderer, const ControlSet& controls);
