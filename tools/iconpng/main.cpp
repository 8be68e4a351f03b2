// qx_iconpng SIZE OUT.png: the program's own 32x32 icon as an RGBA PNG, enlarged in
// whole-pixel blocks when SIZE is larger.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "block_scale.h"
#include "platform/program_icon.h"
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

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < kProgramIconSize || size % 2 != 0) {
    std::fprintf(stderr, "usage: %s SIZE OUT.png  (SIZE even, at least %d)\n", argv[0],
                 kProgramIconSize);
    return 2;
  }
  const auto& icon = ProgramIconArgb();
  std::string error;
  const auto rgba = ToRgba(BlockScale(icon.data(), kProgramIconSize, size));
  if (!WritePngFile(argv[2], size, size, 4, rgba.data(), error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
