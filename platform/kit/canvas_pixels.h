#pragma once
#include <cstdint>
#include <vector>

#include "platform/kit/picture_changes.h"

struct BackBuffer;

// The back buffer as a browser canvas takes its pixels: bytes R, G, B, A row after row,
// BackBuffer::kWidth x kHeight, opaque, each colour as RgbAt gives it. `rgba` holds
// kWidth * kHeight * 4 bytes. One pass, in place of a general format conversion and a
// copy; false (and nothing written) for a buffer with no colours to show (8 bits).
bool ToCanvasPixels(const BackBuffer& screen, std::uint8_t* rgba);

// Rows first to first + count - 1 of the canvas; count 0: none.
struct CanvasBand {
  int first = 0;
  int count = 0;
  bool operator==(const CanvasBand&) const = default;
};

// The canvas's picture, kept as ToCanvasPixels gives it, brought up to date from each
// frame's back buffer: only what changed since the last update (PictureChanges) is
// converted, and the band of rows it spans is all the canvas needs to be sent.
class CanvasPicture {
 public:
  // Returns the band of rows that differ from the last update (all of them the first
  // time, after Invalidate, or when the depth changed). A buffer with no colours to show
  // (8 bits) changes nothing.
  CanvasBand Update(const BackBuffer& screen);
  // The next update converts and reports every row: the canvas lost its picture.
  void Invalidate() { valid_ = false; }
  // kWidth * kHeight * 4 bytes once Update has run.
  const std::uint8_t* Rgba() const { return rgba_.data(); }

 private:
  std::vector<std::uint8_t> rgba_;
  PictureChanges changes_;
  bool valid_ = false;
};
