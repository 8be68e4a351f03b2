/*
 * Lays scaled pictures out in rows on one dark page and writes it as an 8-bit RGB PNG. A first
 * pass over the entries sizes the rows, and a second paints each picture at the place those sizes
 * give. Both passes must add up the same widths, because painting has no bounds check.
 */
#include "contact_sheet.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {
constexpr int kMargin = 16;
constexpr Rgb kPage{48, 48, 52};
constexpr Rgb kFrame{110, 110, 118};

struct Canvas {
  int width, height;
  std::vector<Rgb> px;
  void Fill(int x0, int y0, int w, int h, Rgb c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) px[static_cast<std::size_t>(y) * width + x] = c;
  }
};

bool WritePng(const std::string& path, const Canvas& c) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here, so this one branch cleans up after a failed
  // creation or write.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, c.width, c.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < c.height; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(&c.px[static_cast<std::size_t>(y) * c.width]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show only here.
  return std::fclose(f) == 0;
}
}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<SheetEntry>& entries) {
  static_assert(sizeof(Rgb) == 3, "rows are written straight from the canvas");
  // Lay the rows out first to learn the page size.
  std::map<int, std::pair<int, int>> rowSize;  // row -> (width, height)
  // A 50x40 picture at scale 2 adds 102 + 16 to its row's width and needs 82 of height; alone it
  // makes a 134x114 page.
  for (const SheetEntry& e : entries) {
    auto& [w, h] = rowSize[e.row];
    w += e.picture->width * e.scale + 2 + kMargin;
    h = std::max(h, e.picture->height * e.scale + 2);
  }
  int width = 0, height = kMargin;
  std::map<int, int> rowTop;
  for (const auto& [row, size] : rowSize) {
    rowTop[row] = height;
    width = std::max(width, kMargin + size.first);
    height += size.second + kMargin;
  }
  // Without entries the width is 0, which libpng rejects, so the result is false.
  Canvas c{width, height, std::vector<Rgb>(static_cast<std::size_t>(width) * height, kPage)};
  std::map<int, int> rowX;
  for (const SheetEntry& e : entries) {
    const Picture& p = *e.picture;
    // Starts at the margin on a row's first entry, then keeps the advanced position.
    int& x = rowX.try_emplace(e.row, kMargin).first->second;
    const int y = rowTop[e.row];
    c.Fill(x, y, p.width * e.scale + 2, p.height * e.scale + 2, kFrame);
    for (int py = 0; py < p.height; ++py)
      for (int px = 0; px < p.width; ++px) c.Fill(x + 1 + px * e.scale, y + 1 + py * e.scale, e.scale, e.scale, p.at(px, py));
    x += p.width * e.scale + 2 + kMargin;
  }
  return WritePng(path, c);
}
