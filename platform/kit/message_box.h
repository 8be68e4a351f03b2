#pragma once
#include <string>

#include "platform/controls.h"
#include "platform/os_event.h"

// The classic error box drawn by the program itself: the error icon, one line of text
// beside it and a centred OK button with the focus. Plain state; the SDL side paints it
// and feeds it the window's events. Enter and Escape dismiss it at once, Space or a
// click on OK as a button click does, and so does a close request.
class MessageBoxDialog {
 public:
  // The control number of the OK button.
  static constexpr int kOkButton = 1;
  static constexpr int kIconSize = 32;

  // `textWidth` and `textHeight`: the text's size in the dialog font.
  MessageBoxDialog(std::string text, int textWidth, int textHeight);

  // True once the event dismissed the box.
  bool HandleEvent(const OsEvent& e);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int IconX() const { return iconX_; }
  int IconY() const { return iconY_; }
  int TextX() const { return textX_; }
  int TextY() const { return textY_; }
  const std::string& Text() const { return text_; }
  const ControlSet& Button() const { return button_; }

 private:
  std::string text_;
  ControlSet button_;
  int width_ = 0;
  int height_ = 0;
  int iconX_ = 0;
  int iconY_ = 0;
  int textX_ = 0;
  int textY_ = 0;
};

// Whether the pixel (x, y) of the 32 x 32 error icon is drawn, and in which colour:
// 0 nothing, 1 the red disc, 2 its dark rim, 3 the white cross.
int ErrorIconPixel(int x, int y);
