// The review page: every picture enlarged on its own black ground, framed in grey.
#include "contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "assets/png_file/png_file.h"

namespace {
constexpr int kMargin = 16;
constexpr Rgb kPage{48, 48, 52};
constexpr Rgb kFrame{110, 110, 118};

struct Canvas {
  int width, height;
  std::vector<Rgb> px;
  // Clips nothing, so the rectangle must lie inside the page; the layout pass below sizes the page
  // for that.
  void Fill(int x0, int y0, int w, int h, Rgb c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) px[static_cast<std::size_t>(y) * width + x] = c;
  }
};

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<SheetEntry>& entries) {
  static_assert(sizeof(Rgb) == 3, "rows are written straight from the canvas");
  // Lay the rows out first to learn the page size.
  std::map<int, std::pair<int, int>> rowSize;  // row -> (width, height)
  for (const SheetEntry& e : entries) {
    auto& [w, h] = rowSize[e.row];
    // Scaled width, one frame pixel on each side and the margin after it: 61 pixels at scale 5
    // take 305 + 2 + 16 = 323.
    w += e.picture->width * e.scale + 2 + kMargin;
    h = std::max(h, e.picture->height * e.scale + 2);
  }
  int width = 0, height = kMargin;
  std::map<int, int> rowTop;
  // The map runs in ascending row number, so rows stack in that order and skipped numbers take no
  // space.
  for (const auto& [row, size] : rowSize) {
    rowTop[row] = height;
    width = std::max(width, kMargin + size.first);
    height += size.second + kMargin;
  }
  Canvas c{width, height, std::vector<Rgb>(static_cast<std::size_t>(width) * height, kPage)};
  std::map<int, int> rowX;
  for (const SheetEntry& e : entries) {
    const Picture& p = *e.picture;
    // Starts at the left margin for a row's first picture; the reference keeps the advance for the
    // next.
    int& x = rowX.try_emplace(e.row, kMargin).first->second;
    const int y = rowTop[e.row];
    // Filled solid; the picture then covers all but the border.
    c.Fill(x, y, p.width * e.scale + 2, p.height * e.scale + 2, kFrame);
    for (int py = 0; py < p.height; ++py)
      for (int px = 0; px < p.width; ++px) c.Fill(x + 1 + px * e.scale, y + 1 + py * e.scale, e.scale, e.scale, p.at(px, py));
    // Must match the layout pass's step, or pictures could run off the page.
    x += p.width * e.scale + 2 + kMargin;
  }
  std::string error;
  if (!WritePngFile(path, c.width, c.height, 3, reinterpret_cast<const std::uint8_t*>(c.px.data()), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  return true;
}
