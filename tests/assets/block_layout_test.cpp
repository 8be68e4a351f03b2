// The block: 21 complete files end to end, where the table says, nothing between them.
#include <gtest/gtest.h>

#include "asset_view.h"
#include "assets/asset_block.h"

using namespace asset_view;

namespace {

// Size each file states in its own header: the BMP file-size field, or the RIFF size + 8.
std::uint32_t StatedSize(std::span<const std::uint8_t> block, std::uint32_t at) {
  // Two letters are enough to tell the kinds apart. A RIFF size leaves out the 8 bytes of its own
  // tag and size field, so the first sound states 4116 for a file of 4124 bytes.
  const std::string sig = Text(block, at, 2);
  if (sig == "BM") return U32(block, at + 2);
  return U32(block, at + 4) + 8;
}

TEST(AssetBlock, HasTheFixedSizeWithImagesThenSounds) {
  ASSERT_EQ(assets::AssetBlock().size(), assets::kAssetBlockSize);
  // kImageCount is also the index of the first sound. The last image starts at 122094 and has 392
  // bytes, which gives 122486.
  EXPECT_EQ(assets::kAssetFiles[assets::kImageCount].offset, 122486u);  // images end, sounds begin
}

TEST(AssetBlock, TableMatchesTheFixedOffsetsAndSizes) {
  // Each offset is the sum of the sizes before it, so a file that changes size moves all later
  // ones. Nothing is aligned: 126610 + 8775 puts the next file at the odd offset 135385.
  constexpr assets::AssetFile kExpected[assets::kFileCount] = {
      {0, 7232},        {7232, 48856},    {56088, 9656},    {65744, 9656},    {75400, 9656},  {85056, 6136},
      {91192, 6136},    {97328, 6136},    {103464, 6136},   {109600, 6136},   {115736, 6136}, {121872, 222},
      {122094, 392},    {122486, 4124},   {126610, 8775},   {135385, 1142},   {136527, 1026}, {137553, 1086},
      {138639, 1098},   {139737, 25849},  {165586, 6468},
  };
  for (int i = 0; i < assets::kFileCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(assets::kAssetFiles[i].offset, kExpected[i].offset);
    EXPECT_EQ(assets::kAssetFiles[i].size, kExpected[i].size);
  }
}

TEST(AssetBlock, EveryFileStartsWhereThePreviousEndsAndStatesItsOwnSize) {
  const auto block = assets::AssetBlock();
  // The position advances by the sizes the files state themselves, so the table is checked against
  // the block's contents and not against its own sums.
  std::uint32_t at = 0;
  for (int i = 0; i < assets::kFileCount; ++i) {
    SCOPED_TRACE(i);
    const std::string sig = Text(block, at, i < assets::kImageCount ? 2 : 4);
    EXPECT_EQ(sig, i < assets::kImageCount ? "BM" : "RIFF");
    EXPECT_EQ(assets::kAssetFiles[i].offset, at);
    EXPECT_EQ(StatedSize(block, at), assets::kAssetFiles[i].size);
    at += StatedSize(block, at);
  }
  // Ending exactly at the block's size shows that no bytes follow the last file.
  EXPECT_EQ(at, block.size());
}

TEST(AssetBlock, FileBytesAreTheTablesSliceOfTheBlock) {
  const auto block = assets::AssetBlock();
  for (int i = 0; i < assets::kFileCount; ++i) {
    const auto f = assets::AssetFileBytes(i);
    // Comparing addresses, not contents, demands a view into the block; a copy would fail.
    EXPECT_EQ(f.data(), block.data() + assets::kAssetFiles[i].offset) << i;
    EXPECT_EQ(f.size(), assets::kAssetFiles[i].size) << i;
  }
}

TEST(AssetBlock, IndexOutsideTheTableGivesNoBytes) {
  // kFileCount is the first index past the end, where an off-by-one in the range check would show.
  for (int i : {-1, assets::kFileCount, 1000}) EXPECT_TRUE(assets::AssetFileBytes(i).empty()) << i;
}

}  // namespace
