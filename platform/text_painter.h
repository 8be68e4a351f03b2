#pragma once
#include <string_view>

struct BackBuffer;

// Text on the back buffer: transparent background, one colour, a pen position, 8-bit
// (Windows-1252) strings with the top-left of the first character cell at the pen.
class TextPainter {
 public:
  virtual ~TextPainter() = default;
  // False when the back buffer cannot be drawn on; the other calls then do nothing.
  virtual bool OpenText(BackBuffer& screen) = 0;
  virtual void SetTransparentBackground() = 0;
  virtual void SetTextColor(int red, int green, int blue) = 0;
  virtual void SetPen(int x, int y) = 0;
  virtual void DrawString(std::string_view bytes) = 0;
  virtual void CloseText() = 0;
};

// Draws nothing; for builds and tests that do not look at text pixels.
class NullTextPainter final : public TextPainter {
 public:
  bool OpenText(BackBuffer&) override { return true; }
  void SetTransparentBackground() override {}
  void SetTextColor(int, int, int) override {}
  void SetPen(int, int) override {}
  void DrawString(std::string_view) override {}
  void CloseText() override {}
};
