// qx_iconpng SIZE OUT.png: the program's own 32x32 icon as an RGBA PNG, enlarged in
// whole-pixel blocks when SIZE is larger.
// qx_iconpng ico OUT.ico: the same picture as a Windows icon file at 16, 32, 48 and 256 px
// (16 takes every other pixel of the 32).
// qx_iconpng tile SIZE SHARE OUT.png: an opaque SIZE square for a home screen (a web app's
// maskable icon, a touch icon): the icon in whole-pixel blocks at most SHARE percent of it
// across, in its middle, on black.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "block_scale.h"
#include "ico_file.h"
#include "platform/kit/program_icon.h"
#include "assets/png_file/png_file.h"

namespace {

// RGBA bytes of ARGB pixels.
std::vector<std::uint8_t> ToRgba(const std::vector<std::uint32_t>& argb) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(argb.size() * 4);
  for (const std::uint32_t p : argb) {
    rgba.push_back(static_cast<std::uint8_t>(p >> 16));
    rgba.push_back(static_cast<std::uint8_t>(p >> 8));
    rgba.push_back(static_cast<std::uint8_t>(p));
    rgba.push_back(static_cast<std::uint8_t>(p >> 24));
  }
  return rgba;
}

// The icon at `size` as PNG bytes, through a scratch file beside `near`.
bool PngBytes(int size, const std::string& near, std::string& png, std::string& error) {
  const auto rgba = ToRgba(BlockScale(ProgramIconArgb().data(), kProgramIconSize, size));
  const std::string scratch = near + ".png";
  if (!WritePngFile(scratch, size, size, 4, rgba.data(), error)) return false;
  std::ifstream in(scratch, std::ios::binary);
  png.assign(std::istreambuf_iterator<char>(in), {});
  in.close();
  std::remove(scratch.c_str());
  return !png.empty();
}

int WriteIco(const char* program, const std::string& path) {
  std::vector<IcoImage> images;
  for (const int size : {16, 32, 48, 256}) {
    IcoImage image;
    image.size = size;
    image.argb = BlockScale(ProgramIconArgb().data(), kProgramIconSize, size);
    std::string error;
    if (size == 256 && !PngBytes(size, path, image.png, error)) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      return 1;
    }
    images.push_back(std::move(image));
  }
  const std::string bytes = IcoFileBytes(images);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
    std::remove(path.c_str());
    return 1;
  }
  return 0;
}

// A square ARGB picture as an RGBA PNG; nothing left behind on failure.
int WritePicture(const char* program, const char* path, int size,
                 const std::vector<std::uint32_t>& argb) {
  const auto rgba = ToRgba(argb);
  std::string error;
  if (!WritePngFile(path, size, size, 4, rgba.data(), error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    std::remove(path);
    return 1;
  }
  return 0;
}

int WriteTile(const char* program, int size, int share, const char* path) {
  if (size < kProgramIconSize || share < 1 || share > 100) {
    std::fprintf(stderr, "usage: %s tile SIZE SHARE OUT.png  (SIZE at least %d, SHARE 1-100)\n",
                 program, kProgramIconSize);
    return 2;
  }
  constexpr std::uint32_t kBlack = 0x000000;
  return WritePicture(program, path, size,
                      OpaqueTile(ProgramIconArgb().data(), kProgramIconSize, size, share, kBlack));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "ico") return WriteIco(argv[0], argv[2]);
  if (argc == 5 && std::string(argv[1]) == "tile")
    return WriteTile(argv[0], std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < kProgramIconSize || size % 2 != 0) {
    std::fprintf(stderr, "usage: %s SIZE OUT.png  (SIZE even, at least %d)\n", argv[0],
                 kProgramIconSize);
    return 2;
  }
  return WritePicture(argv[0], argv[2], size,
                      BlockScale(ProgramIconArgb().data(), kProgramIconSize, size));
}
