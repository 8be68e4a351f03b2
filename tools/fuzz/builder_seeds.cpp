// fuzz-builder-seeds SPRITE_DIR SOUND_DIR: writes small hand-shaped BMP and WAV files that
// reach the readers' less common paths (top-down rows, odd widths, 16-bit stereo, an odd
// "fmt " chunk, a trailing "LIST"), as starting points for fuzz-sprite and fuzz-sound.
#include <cstdio>
#include <string>
#include <vector>

#include "seed_files.h"
#include "tests/support/bmp_wav_builders.h"

namespace {

using qxtest::Bytes;

std::vector<std::pair<std::string, Bytes>> SpriteSeeds() {
  qxtest::BmpOptions topDown;
  topDown.topDown = true;
  qxtest::BmpOptions bare;
  bare.trailingBytes = 0;
  // A figure with holes, so collisions depend on pixels and not only on rectangles.
  const std::vector<std::string> legs = {"#.#.#", "#####", ".#.#.", "#...#"};
  return {
      {"one_pixel.bmp", qxtest::SolidBmp(1, 1, qxtest::kMainGreen)},
      {"shot_3x14.bmp", qxtest::SolidBmp(3, 14, {255, 255, 255}, bare)},
      {"legs_5x4.bmp", qxtest::BmpFromPicture(legs)},
      {"legs_top_down.bmp", qxtest::BmpFromPicture(legs, {}, topDown)},
      {"dark_edges_7x3.bmp", qxtest::SolidBmp(7, 3, {7, 3, 7})},
      {"wide_641x2.bmp", qxtest::SolidBmp(641, 2, qxtest::kMainGreen)},
      {"tall_1x481.bmp", qxtest::SolidBmp(1, 481, {200, 10, 10}, bare)},
  };
}

std::vector<std::pair<std::string, Bytes>> SoundSeeds() {
  const Bytes ramp8 = {0, 64, 128, 192, 255, 128, 1};
  qxtest::WavOptions odd;
  odd.fmtBytes = 17;
  qxtest::WavOptions listed;
  listed.trailer = qxtest::ListChunk(10);
  qxtest::WavOptions otherName;
  otherName.dataName = "junk";
  return {
      {"mono8.wav", qxtest::MakeWav(ramp8)},
      {"one_sample.wav", qxtest::MakeWav({200})},
      {"stereo16.wav",
       qxtest::MakeWav(qxtest::Samples16({-32768, 32767, 1000, -1000, 0, 5}),
                       qxtest::WavFormat(2, 16, 44100))},
      {"mono16_fast.wav", qxtest::MakeWav(qxtest::Samples16({100, -100, 30000}),
                                          qxtest::WavFormat(1, 16, 96000))},
      {"stereo8_slow.wav", qxtest::MakeWav(ramp8, qxtest::WavFormat(2, 8, 4000))},
      {"odd_fmt.wav", qxtest::MakeWav(ramp8, odd)},
      {"list_after.wav", qxtest::MakeWav(ramp8, listed)},
      {"not_data.wav", qxtest::MakeWav(ramp8, otherName)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SPRITE_DIR SOUND_DIR\n", argv[0]);
    return 2;
  }
  bool ok = true;
  for (const auto& [name, bytes] : SpriteSeeds()) ok &= qxfuzz::WriteSeed(argv[1], name, bytes);
  for (const auto& [name, bytes] : SoundSeeds()) ok &= qxfuzz::WriteSeed(argv[2], name, bytes);
  return ok ? 0 : 1;
}
