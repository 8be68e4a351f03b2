// Header fields, row layout and the trailing bytes of the 13 images.
#include <gtest/gtest.h>

#include "asset_view.h"

using namespace asset_view;

namespace {

// The expected header values of one image, with the count of zero bytes that follow its pixel
// rows.
struct ImageForm {
  int sprite, width, height;
  std::uint32_t imageSizeField, pixelsPerMetre;
  int trailingZeros;
};

// Sprite 20 is the exception: it fills in its image size, 14 rows of 12 bytes = 168, and has no
// trailing zeros. The others leave the field 0, which BMP allows for uncompressed pixels.
constexpr ImageForm kForms[] = {
    {8, 61, 39, 0, 2834, 2},  {10, 325, 50, 0, 2834, 2}, {11, 80, 40, 0, 2834, 2}, {12, 80, 40, 0, 2834, 2},
    {13, 80, 40, 0, 2834, 2}, {14, 50, 40, 0, 2834, 2},  {15, 50, 40, 0, 2834, 2}, {16, 50, 40, 0, 2834, 2},
    {17, 50, 40, 0, 2834, 2}, {18, 50, 40, 0, 2834, 2},  {19, 50, 40, 0, 2834, 2}, {20, 3, 14, 168, 3780, 0},
    {21, 8, 14, 0, 3779, 2},
};

class ImageFormTest : public testing::TestWithParam<ImageForm> {};

TEST_P(ImageFormTest, HeaderFields) {
  const ImageForm& e = GetParam();
  const auto f = Bmp::OfSprite(e.sprite).file();
  // The fields read below reach up to byte 54, so a shorter file must end the test here.
  ASSERT_GE(f.size(), 54u);
  EXPECT_EQ(Text(f, 0, 2), "BM");
  EXPECT_EQ(U32(f, 2), f.size());
  EXPECT_EQ(U32(f, 6), 0u);  // both reserved words
  // 54 is the 14-byte file header plus the 40-byte info header, so the pixels follow at once with
  // no palette between.
  EXPECT_EQ(U32(f, 10), 54u);
  EXPECT_EQ(U32(f, 14), 40u);
  EXPECT_EQ(U32(f, 18), static_cast<std::uint32_t>(e.width));
  // A positive height means that the rows are stored from the bottom up.
  EXPECT_EQ(U32(f, 22), static_cast<std::uint32_t>(e.height));
  EXPECT_EQ(U16(f, 26), 1u);
  EXPECT_EQ(U16(f, 28), 24u);
  EXPECT_EQ(U32(f, 30), 0u);
  EXPECT_EQ(U32(f, 34), e.imageSizeField);
  EXPECT_EQ(U32(f, 38), e.pixelsPerMetre);
  EXPECT_EQ(U32(f, 42), e.pixelsPerMetre);
  EXPECT_EQ(U32(f, 46), 0u);
  EXPECT_EQ(U32(f, 50), 0u);
}

TEST_P(ImageFormTest, PaddedRowsThenOnlyTheTrailingZeros) {
  const ImageForm& e = GetParam();
  const Bmp b = Bmp::OfSprite(e.sprite);
  const auto f = b.file();
  // For sprite 8, 61 pixels take 183 bytes, padded to 184; 39 such rows after the header end at
  // 7230, and two zeros make 7232.
  const std::size_t pixelEnd = 54 + static_cast<std::size_t>(b.rowBytes()) * e.height;
  EXPECT_EQ(b.rowBytes() % 4, 0);
  // Together with the multiple of 4 above, this makes the row length the smallest that fits the
  // pixels.
  EXPECT_LT(b.rowBytes() - e.width * 3, 4);
  ASSERT_EQ(f.size(), pixelEnd + e.trailingZeros);
  for (std::size_t i = pixelEnd; i < f.size(); ++i) EXPECT_EQ(f[i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(AllImages, ImageFormTest, testing::ValuesIn(kForms),
                         [](const auto& info) { return "Sprite" + std::to_string(info.param.sprite); });

// Padding bytes of every stored row.
std::vector<std::uint8_t> PaddingBytes(const Bmp& b) {
  std::vector<std::uint8_t> pad;
  // Rows are taken in file order straight from the bytes, since padding is not part of any pixel.
  for (int row = 0; row < b.height(); ++row)
    for (int i = b.width() * 3; i < b.rowBytes(); ++i) pad.push_back(b.file()[54 + row * b.rowBytes() + i]);
  return pad;
}

TEST(ImagePadding, BannerRowsArePaddedWithNonZeroBytes) {
  const auto pad = PaddingBytes(Bmp::OfSprite(10));
  ASSERT_EQ(pad.size(), 50u);  // 975 bytes of pixels padded to 976
  // The padding is part of the embedded bytes, so writing the picture anew with zeroed padding
  // would fail here.
  EXPECT_TRUE(std::any_of(pad.begin(), pad.end(), [](std::uint8_t v) { return v != 0; }));
}

}  // namespace
