// fuzz-asset-seeds SPRITE_DIR SOUND_DIR: writes the game's own 13 images and 8 sounds, as
// carried in the executable, as starting points for fuzz-sprite and fuzz-sound.
#include <cstdio>
#include <string>

#include "assets/asset_block.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SPRITE_DIR SOUND_DIR\n", argv[0]);
    return 2;
  }
  bool ok = true;
  for (int i = 0; i < assets::kFileCount; ++i) {
    const bool image = i < assets::kImageCount;
    const std::string name = "asset" + std::to_string(i) + (image ? ".bmp" : ".wav");
    ok &= qxfuzz::WriteSeed(image ? argv[1] : argv[2], name, assets::AssetFileBytes(i));
  }
  return ok ? 0 : 1;
}
