#include "tools/sim/png_shot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/back_buffer.h"

namespace {
struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};
}  // namespace

bool WritePngShot(const BackBuffer& screen, const std::string& path, std::string& error) {
  constexpr int kW = BackBuffer::kWidth, kH = BackBuffer::kHeight;
  std::vector<png_byte> rgb(static_cast<std::size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      png_byte* p = &rgb[(static_cast<std::size_t>(y) * kW + x) * 3];
      screen.RgbAt(x, y, p[0], p[1], p[2]);
    }
  }

  FileCloser file{std::fopen(path.c_str(), "wb")};
  if (!file.f) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory writing " + path;
    return false;
  }
  std::vector<png_bytep> rows(kH);
  for (int y = 0; y < kH; ++y) rows[y] = &rgb[static_cast<std::size_t>(y) * kW * 3];
  // libpng reports write errors by longjmp; nothing with a destructor is made below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path;
    return false;
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const bool failed = std::ferror(file.f) != 0;
  const int closed = std::fclose(file.f);
  file.f = nullptr;
  if (failed || closed != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
