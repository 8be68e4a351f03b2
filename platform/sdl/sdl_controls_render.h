#pragma once
// The options window's controls and the message box painted on an SDL renderer.
#include <string>

struct SDL_Renderer;
class ControlSet;
class MessageBoxDialog;

// Paints the options window's client area: button-face background and every control.
void RenderControls(SDL_Renderer* renderer, const ControlSet& controls);
// Size of a text in the dialog font; 0 x 0 without a font.
void MeasureDialogText(const std::string& text, int& width, int& height);
// Paints the error box's client area: the icon, the text and the OK button.
void RenderMessageBox(SDL_Renderer* renderer, const MessageBoxDialog& box);
