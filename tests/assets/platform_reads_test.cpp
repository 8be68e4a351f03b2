// The platform's own readers take every embedded file as it is, quirks included.
#include <gtest/gtest.h>

#include "asset_view.h"
#include "platform/sound_store.h"
#include "platform/sprite_store.h"

using namespace asset_view;

namespace {


// Decodes each image at 2 and at 4 bytes per pixel and compares the number of all-zero pixels with
// counts taken from the file itself.
TEST(PlatformReads, EveryImageDecodesAtItsSizeAndTheDarkEdgesTurnToKeyColourOn16Bit) {
  for (int i = 0; i < assets::kImageCount; ++i) {
    const int sprite = kSpriteOfImage[i];
    SCOPED_TRACE(sprite);
    const Bmp b(assets::AssetFileBytes(i));
    const auto f = b.file();
    SpriteStore::Sprite s16, s32;
    ASSERT_TRUE(SpriteStore::DecodeBmp(f.data(), f.size(), 2, s16));
    ASSERT_TRUE(SpriteStore::DecodeBmp(f.data(), f.size(), 4, s32));
    EXPECT_EQ(s16.width, b.width());
    EXPECT_EQ(s16.height, b.height());
    const auto zeros = [](const SpriteStore::Sprite& s, int bytes) {
      int n = 0;
      // Steps a whole pixel at a time; a pixel counts only if all its bytes are zero.
      for (std::size_t p = 0; p + bytes <= s.pixels.size(); p += bytes)
        n += std::all_of(s.pixels.begin() + p, s.pixels.begin() + p + bytes, [](std::uint8_t v) { return v == 0; });
      return n;
    };
    const int black = b.Count([](const Rgb& c) { return c == kBlack; });
    // At 32 bits only pure black may come out as zero, so every dark edge pixel survives.
    EXPECT_EQ(zeros(s32, 4), black);
    // At 16 bits the near-black pixels join the black ones: for the banner 1686 + 414 = 2100.
    EXPECT_EQ(zeros(s16, 2), black + b.Count(IsKeyDark));
  }
}

TEST(PlatformReads, EverySoundKeepsExactlyItsSamples) {
  // Sound 8 shows that only samples are kept: its file has 6468 bytes, less 44 of header and 90
  // after the samples, which leaves 6334.
  constexpr std::size_t kSamples[] = {4080, 8731, 1098, 982, 1042, 1054, 25805, 6334};
  SoundStore store;
  for (int sound = 1; sound <= assets::kSoundCount; ++sound) {
    const auto f = assets::AssetFileBytes(FileIndexOfSound(sound));
    EXPECT_NE(store.RegisterSound(sound, f.data(), f.size()), 0) << sound;
    EXPECT_EQ(store.SampleBytes(sound), kSamples[sound - 1]) << sound;
  }
}

}  // namespace
