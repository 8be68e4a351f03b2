#pragma once
// The classic dialogs painted into a plain picture: the options window's controls and the
// error box, with button-face grey, etched group frame, sunken round radio buttons and
// square check boxes, raised push buttons, a dotted focus rectangle and embossed grey
// text on disabled controls. The same pixels on every platform; a driver only puts the
// picture into its window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ControlSet;
class MessageBoxDialog;

// A dialog's client area, row after row, four bytes a pixel: R, G, B and an opaque A (the
// canvas's order, and SDL's RGBA32).
struct DialogPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* At(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

// The client area of `width` x `height`: the face colour and every control.
DialogPicture PaintControls(const ControlSet& controls, int width, int height);
// The error box's client area: the icon, the text and the OK button.
DialogPicture PaintMessageBox(const MessageBoxDialog& box);
// Size of a text in the dialog font; 0 x 0 without a font.
void MeasureDialogText(const std::string& text, int& width, int& height);
