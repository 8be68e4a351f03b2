#pragma once
#include <cstdint>
#include <vector>

#include "platform/kit/picture_changes.h"

// Where and how big the game's picture stands on a screen of another size, and the
// expansion that draws it there: every game pixel the same size, aspect kept, black bars.

// Even pixels: the largest whole-number scale that fits, unless its picture is much
// smaller than the largest one that fits with the aspect kept (1366x768 fits 1x only,
// 62% of the height it could have). Below this share of that height the picture is
// scaled sharp-bilinear instead: a whole-number prescale, then a smooth final step.
inline constexpr int kWholeScaleMinSharePercent = 85;

struct PictureLayout {
  int x = 0;  // the picture's rectangle on the screen
  int y = 0;
  int width = 0;
  int height = 0;
  // Whole-number scale: the final one, or with `smooth` the prescale before the smooth
  // step (the smallest whole number at least as large as the final scale).
  int scale = 1;
  bool smooth = false;

  bool operator==(const PictureLayout&) const = default;
};

// The layout of a picture of pictureW x pictureH on a screen of screenW x screenH.
PictureLayout LayoutPicture(int pictureW, int pictureH, int screenW, int screenH);

// A pixel layout as bits per pixel and channel masks; channels of up to 8 bits.
struct PixelLayout {
  int bytesPerPixel = 4;
  std::uint32_t redMask = 0x00FF0000;
  std::uint32_t greenMask = 0x0000FF00;
  std::uint32_t blueMask = 0x000000FF;

  static PixelLayout Rgb565() { return {2, 0xF800, 0x07E0, 0x001F}; }
  static PixelLayout Xrgb8888() { return {4, 0x00FF0000, 0x0000FF00, 0x000000FF}; }
  // 0x00RRGGBB from a pixel of this layout, channels widened to 8 bits the way a
  // display does (the top bits repeated).
  std::uint32_t ToRgb(std::uint32_t pixel) const;
  // A pixel of this layout from 0x00RRGGBB (channels cut to their width).
  std::uint32_t FromRgb(std::uint32_t rgb) const;
  bool operator==(const PixelLayout&) const = default;
};

// Draws a picture into a screen buffer of another size and pixel layout, following a
// PictureLayout. Only the picture's rectangle is written: the bars are the caller's, to
// clear once. Each game pixel is converted once per row it shows in, through a table;
// with a whole-number scale each game row is expanded once and copied to the rows that
// repeat it.
class PictureScaler {
 public:
  // Source: 16 (RGB565) or 32 (XRGB8888) bits per pixel; target: 2 or 4 bytes per pixel.
  // Returns false for layouts it cannot draw (then Draw does nothing).
  bool Configure(int pictureW, int pictureH, int sourceBits, const PixelLayout& target,
                 const PictureLayout& layout);
  bool Configured() const { return configured_; }
  const PictureLayout& Layout() const { return layout_; }

  // `screen` is the target's top-left pixel; the picture goes to the layout's rectangle.
  void Draw(const std::uint8_t* picture, int picturePitch, std::uint8_t* screen,
            int screenPitch);
  // Draws only the screen pixels that show the picture's rectangle `changed` (with a
  // smooth step, also those that blend it with its neighbours), each exactly as Draw
  // gives it, and returns that screen rectangle, in screen pixels (empty: none).
  PictureRect DrawChanged(const std::uint8_t* picture, int picturePitch, std::uint8_t* screen,
                          int screenPitch, const PictureRect& changed);
  // The screen rectangle DrawChanged would draw for `changed`, drawing nothing.
  PictureRect ScreenRectOf(const PictureRect& changed) const;

 private:
  // One target column or row: the source index it shows and the weight (0-256) of the
  // next one, 0 where it shows one game pixel only.
  struct Tap {
    int index;
    int weight;
  };
  static std::vector<Tap> SharpTaps(int source, int target, int prescale);
  // The taps [first, end) that read any of source pixels [from, to); first == end: none.
  static void TapsReading(const std::vector<Tap>& taps, int from, int to, int& first, int& end);

  // Both draw the part of the layout's rectangle given relative to it, in screen pixels:
  // whole scale in whole game pixels.
  void DrawWhole(const std::uint8_t* picture, int picturePitch, std::uint8_t* screen,
                 int screenPitch, const PictureRect& part);
  void DrawSmooth(const std::uint8_t* picture, int picturePitch, std::uint8_t* screen,
                  int screenPitch, const PictureRect& part);
  // Columns [from, to) of one source row as 0x00RRGGBB, widened to the rectangle's width.
  void WidenRow(const std::uint8_t* sourceRow, std::uint32_t* out, int from, int to) const;
  std::uint32_t SourceRgb(const std::uint8_t* row, int x) const;
  void StoreRow(const std::uint32_t* rgb, int count, std::uint8_t* target) const;

  bool configured_ = false;
  int pictureW_ = 0;
  int pictureH_ = 0;
  int sourceBits_ = 16;
  PixelLayout target_;
  bool targetIsXrgb_ = true;
  PictureLayout layout_;
  // RGB565 to the target's pixels (whole scale) or to 0x00RRGGBB (smooth).
  std::vector<std::uint32_t> table565_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // Smooth scaling: two widened source rows, by the source row they hold.
  std::vector<std::uint32_t> widened_[2];
  int widenedRow_[2] = {-1, -1};
  std::vector<std::uint32_t> blended_;
};
