// The table of where each of the 21 files stands in the embedded block, and views of them.
#include "assets/asset_block.h"

// The block itself is linked in from the generator's output (see assets/CMakeLists.txt).
extern "C" const unsigned char qx_asset_block[];
extern "C" const std::size_t qx_asset_block_size;

namespace assets {

const AssetFile kAssetFiles[kFileCount] = {
    {0, 7232},        // sprite 8, cannon
    {7232, 48856},    // sprite 10, game-over banner
    {56088, 9656},    // sprites 11 to 13, ship frames 0 to 2
    {65744, 9656},
    {75400, 9656},
    {85056, 6136},    // sprites 16, 17, middle invader
    {91192, 6136},
    {97328, 6136},    // sprites 18, 19, low invader
    {103464, 6136},
    {109600, 6136},   // sprites 14, 15, top invader
    {115736, 6136},
    {121872, 222},    // sprite 20, shot
    {122094, 392},    // sprite 21, bomb
    {122486, 4124},   // sound 1, fire
    {126610, 8775},   // sound 2, player hit (odd length, no pad byte)
    {135385, 1142},   // sounds 3 to 6, march notes
    {136527, 1026},
    {137553, 1086},
    {138639, 1098},
    {139737, 25849},  // sound 7, ship (odd length, no pad byte)
    {165586, 6468},   // sound 8, invader hit, with its LIST chunk
};

std::span<const std::uint8_t> AssetBlock() {
  return {reinterpret_cast<const std::uint8_t*>(qx_asset_block), qx_asset_block_size};
}

std::span<const std::uint8_t> AssetFileBytes(int index) {
  if (index < 0 || index >= kFileCount) return {};
  const AssetFile& f = kAssetFiles[index];
  const auto block = AssetBlock();
  // A block shorter than the table (a broken build) gives an empty file, not a read past it.
  if (static_cast<std::size_t>(f.offset) + f.size > block.size()) return {};
  return block.subspan(f.offset, f.size);
}

}  // namespace assets
