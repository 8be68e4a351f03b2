// The rectangles of the back buffer that changed since the last frame.
#include "platform/kit/picture_changes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/back_buffer.h"

namespace {
using Word = std::uint64_t;
// Rows that differ are searched a word at a time. A row is a whole number of words (640
// pixels of 2 or 4 bytes).
static_assert(BackBuffer::kWidth * 2 % sizeof(Word) == 0);

Word WordAt(const std::uint8_t* row, std::size_t i) {
  Word w;
  std::memcpy(&w, row + i * sizeof(Word), sizeof w);
  return w;
}

// Whether two rows hold the same bytes: the test every row of every frame goes through,
// and most rows pass. The desktop C libraries compare with vector instructions, twice as
// fast as a word loop; the browser build's compares a byte at a time, so it keeps words.
bool SameRow(const std::uint8_t* a, const std::uint8_t* b, std::size_t words) {
#if defined(__EMSCRIPTEN__)
  for (std::size_t i = 0; i < words; ++i)
    if (WordAt(a, i) != WordAt(b, i)) return false;
  return true;
#else
  return std::memcmp(a, b, words * sizeof(Word)) == 0;
#endif
}

// The words [first, last] in which two rows differ; false when they are the same.
bool ChangedWords(const std::uint8_t* a, const std::uint8_t* b, std::size_t words,
                  std::size_t& first, std::size_t& last) {
  if (SameRow(a, b, words)) return false;
  std::size_t i = 0;
  while (WordAt(a, i) == WordAt(b, i)) ++i;
  std::size_t j = words - 1;
  while (j > i && WordAt(a, j) == WordAt(b, j)) --j;
  first = i;
  last = j;
  return true;
}

PictureRect Union(const PictureRect& a, const PictureRect& b) {
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width);
  const int y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Merges the two neighbours with the fewest rows between them until few enough are left.
void MergeDownTo(std::vector<PictureRect>& rects, std::size_t most) {
  while (rects.size() > most) {
    std::size_t best = 0;
    int bestGap = -1;
    for (std::size_t i = 0; i + 1 < rects.size(); ++i) {
      const int gap = rects[i + 1].y - (rects[i].y + rects[i].height);
      if (bestGap < 0 || gap < bestGap) {
        bestGap = gap;
        best = i;
      }
    }
    rects[best] = Union(rects[best], rects[best + 1]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  }
}
}  // namespace

bool ShowablePicture(const BackBuffer& screen) {
  return (screen.bytesPerPixel == 2 || screen.bytesPerPixel == 4) &&
         screen.pitch >= BackBuffer::kWidth * screen.bytesPerPixel &&
         screen.pixels().size() >= static_cast<std::size_t>(screen.pitch) * BackBuffer::kHeight;
}

const std::vector<PictureRect>& PictureChanges::Update(const BackBuffer& screen) {
  rects_.clear();
  if (!ShowablePicture(screen)) return rects_;
  const int bpp = screen.bytesPerPixel;
  const std::size_t rowBytes = static_cast<std::size_t>(BackBuffer::kWidth) * bpp;
  if (!valid_ || bytesPerPixel_ != bpp) {
    seen_.resize(rowBytes * BackBuffer::kHeight);
    for (int y = 0; y < BackBuffer::kHeight; ++y)
      std::memcpy(seen_.data() + y * rowBytes, screen.pixels().data() + static_cast<std::size_t>(y) * screen.pitch,
                  rowBytes);
    bytesPerPixel_ = bpp;
    valid_ = true;
    for (int y = 0; y < BackBuffer::kHeight; ++y) seenPlain_[static_cast<std::size_t>(y)] = screen.PlainRow(y);
    seenFillValue_ = screen.FillValue();
    rects_.push_back({0, 0, BackBuffer::kWidth, BackBuffer::kHeight});
    return rects_;
  }
  const std::size_t words = rowBytes / sizeof(Word);
  const int pixelsPerWord = static_cast<int>(sizeof(Word)) / bpp;
  bool open = false;  // whether the last rectangle reaches the row above
  const bool sameFill = screen.FillValue() == seenFillValue_;
  for (int y = 0; y < BackBuffer::kHeight; ++y) {
    const std::size_t i = static_cast<std::size_t>(y);
    const bool wasPlain = seenPlain_[i];
    seenPlain_[i] = screen.PlainRow(y);
    if (wasPlain && seenPlain_[i] && sameFill) {
      open = false;
      continue;
    }
    const std::uint8_t* row = screen.pixels().data() + static_cast<std::size_t>(y) * screen.pitch;
    std::uint8_t* seen = seen_.data() + static_cast<std::size_t>(y) * rowBytes;
    std::size_t first = 0;
    std::size_t last = 0;
    if (!ChangedWords(row, seen, words, first, last)) {
      open = false;
      continue;
    }
    const std::size_t from = first * sizeof(Word);
    std::memcpy(seen + from, row + from, (last + 1) * sizeof(Word) - from);
    const PictureRect span{static_cast<int>(first) * pixelsPerWord, y,
                           static_cast<int>(last - first + 1) * pixelsPerWord, 1};
    if (open)
      rects_.back() = Union(rects_.back(), span);
    else
      rects_.push_back(span);
    open = true;
  }
  seenFillValue_ = screen.FillValue();
  MergeDownTo(rects_, kMaxChangedRects);
  return rects_;
}
