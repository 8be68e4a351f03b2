#pragma once
#include <string>
#include <string_view>

#include "platform/call_trace.h"
#include "platform/text_painter.h"

// Passes the game's text on to another painter and records each string drawn while the
// text is open, at the pen's place, as a draw call: the simulator's and the tests' list
// of what a frame drew. Pixels are the other painter's business (none for NullTextPainter).
class RecordingTextPainter final : public TextPainter {
 public:
  RecordingTextPainter(TextPainter& inner, CallTrace& trace) : inner_(inner), trace_(trace) {}

  bool OpenText(BackBuffer& screen) override {
    open_ = inner_.OpenText(screen);
    return open_;
  }
  void SetTransparentBackground() override { inner_.SetTransparentBackground(); }
  void SetTextColor(int red, int green, int blue) override {
    inner_.SetTextColor(red, green, blue);
  }
  void SetPen(int x, int y) override {
    x_ = x;
    y_ = y;
    inner_.SetPen(x, y);
  }
  void DrawString(std::string_view bytes) override {
    if (open_) trace_.draws.push_back({DrawCall::Kind::Text, 0, x_, y_, std::string(bytes)});
    inner_.DrawString(bytes);
  }
  void CloseText() override {
    open_ = false;
    inner_.CloseText();
  }

 private:
  TextPainter& inner_;
  CallTrace& trace_;
  bool open_ = false;
  int x_ = 0;
  int y_ = 0;
};
