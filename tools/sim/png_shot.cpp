// The back buffer written as a PNG picture, as a player would see it.
#include "tools/sim/png_shot.h"

#include <cstdint>
#include <vector>

#include "platform/back_buffer.h"
#include "assets/png_file/png_file.h"

bool WritePngShot(const BackBuffer& screen, const std::string& path, std::string& error) {
  constexpr int kW = BackBuffer::kWidth, kH = BackBuffer::kHeight;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kW + x) * 3];
      screen.RgbAt(x, y, p[0], p[1], p[2]);
    }
  }
  return WritePngFile(path, kW, kH, 3, rgb.data(), error);
}
