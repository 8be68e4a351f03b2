#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/back_buffer.h"

// A rectangle of the game's picture, in game pixels.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The most rectangles one frame reports: more are merged (an X server takes each as a
// request of its own, so a handful of larger ones beats many slivers).
inline constexpr int kMaxChangedRects = 8;

// What changed in the back buffer since the last look, the one rule every presenter
// that sends only what changed follows. A copy of the buffer as last seen is kept; each
// frame is compared with it row by row, eight bytes at a time. A run of consecutive
// changed rows is one rectangle, spanning the columns that changed in any of them; runs
// left over the limit are merged with their nearest neighbour. In play most frames change
// a few small places, and many change none.
class PictureChanges {
 public:
  // The rectangles that differ from the last update, top to bottom, never overlapping:
  // the whole picture the first time, after Invalidate, or when the depth changed. A
  // buffer with no colours to show (8 bits) changes nothing.
  const std::vector<PictureRect>& Update(const BackBuffer& screen);
  // The next update reports the whole picture: whoever shows it lost its copy.
  void Invalidate() { valid_ = false; }

 private:
  std::vector<std::uint8_t> seen_;
  // Which rows were plain in the buffer as last seen, and at which fill value.
  std::array<bool, BackBuffer::kHeight> seenPlain_{};
  std::uint32_t seenFillValue_ = 0;
  std::vector<PictureRect> rects_;
  int bytesPerPixel_ = 0;
  bool valid_ = false;
};

// Whether the buffer has colours to show and rows enough for the picture.
bool ShowablePicture(const BackBuffer& screen);
