// PNG files written and read through libpng, for the tools and the golden frames.
#include "assets/png_file/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

bool WritePngFile(const std::string& path, int width, int height, int channels,
                  const std::uint8_t* pixels, std::string& error) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
    error = "bad picture for " + path;
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  // Either creation can fail and give null; info is then null too, so the one test below covers
  // both failures.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // One pointer per row into the caller's pixels, which must hold height * width * channels bytes:
  // at 640 wide with 3 channels, row 2 starts at byte 3840.
  std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] =
        pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * channels;
  // libpng reports write errors by longjmp; nothing with a destructor is made below.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::fclose(file);
    error = "cannot write " + path;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Read before fclose, after which the stream may not be touched. fclose flushes what is still
  // buffered, so a full disk may show up only there.
  const bool failed = std::ferror(file) != 0;
  if (std::fclose(file) != 0 || failed) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ReadPngFile(const std::string& path, RgbPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set after the begin call, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it: 3 bytes a pixel here.
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // A failure here leaves the picture already resized, so callers must go by the result.
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}
