// Header fields, lengths and trailing chunks of the 8 sounds.
#include <gtest/gtest.h>

#include "asset_view.h"

using namespace asset_view;

namespace {

// The expected lengths of one sound; HeaderFields ties them together, so a change to one needs the
// others changed too.
struct SoundForm {
  int sound;
  std::uint32_t samples, riffSize;
  std::uint32_t trailingBytes;  // after the samples: only sound 8's "LIST" chunk
};

// riffSize is 36 header bytes plus the samples and the trailing bytes: 4080 + 36 = 4116 for sound
// 1, and 6334 + 36 + 90 = 6460 for sound 8.
constexpr SoundForm kForms[] = {
    {1, 4080, 4116, 0},  {2, 8731, 8767, 0}, {3, 1098, 1134, 0},   {4, 982, 1018, 0},
    {5, 1042, 1078, 0},  {6, 1054, 1090, 0}, {7, 25805, 25841, 0}, {8, 6334, 6460, 90},
};

class SoundFormTest : public testing::TestWithParam<SoundForm> {};

TEST_P(SoundFormTest, HeaderFields) {
  const SoundForm& e = GetParam();
  const auto f = assets::AssetFileBytes(FileIndexOfSound(e.sound));
  ASSERT_EQ(f.size(), 44 + e.samples + e.trailingBytes);
  EXPECT_EQ(Text(f, 0, 4), "RIFF");
  EXPECT_EQ(U32(f, 4), e.riffSize);
  EXPECT_EQ(e.riffSize, f.size() - 8);  // no pad byte counted after an odd sample count
  EXPECT_EQ(Text(f, 8, 4), "WAVE");
  EXPECT_EQ(Text(f, 12, 4), "fmt ");
  EXPECT_EQ(U32(f, 16), 16u);
  // Format 1 is plain PCM. With one channel of 8 bits a sample is one byte, so the byte rate below
  // equals the sample rate and the data size equals the sample count.
  EXPECT_EQ(U16(f, 20), 1u);
  EXPECT_EQ(U16(f, 22), 1u);
  EXPECT_EQ(U32(f, 24), 11025u);
  EXPECT_EQ(U32(f, 28), 11025u);
  EXPECT_EQ(U16(f, 32), 1u);
  EXPECT_EQ(U16(f, 34), 8u);
  EXPECT_EQ(Text(f, 36, 4), "data");  // directly after "fmt "
  EXPECT_EQ(U32(f, 40), e.samples);
}

TEST_P(SoundFormTest, EndsAtOrNearSilence) {
  const auto s = SoundSamples(GetParam().sound);
  ASSERT_FALSE(s.empty());
  // 8-bit WAV samples are unsigned with silence at 128, so the last one may lie between 125 and
  // 131.
  EXPECT_NEAR(s.back(), 128, 3);
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundFormTest, testing::ValuesIn(kForms),
                         [](const auto& info) { return "Sound" + std::to_string(info.param.sound); });

// RIFF normally pads an odd chunk to an even length. These two sounds have no such byte, so code
// that skips one would land inside the next file.
TEST(SoundChunks, OddLengthSoundsAreFollowedDirectlyByTheNextFile) {
  for (int sound : {2, 7}) {
    const int index = FileIndexOfSound(sound);
    const auto f = assets::AssetFileBytes(index);
    ASSERT_EQ(U32(f, 40) % 2, 1u) << sound;
    const auto next = assets::AssetFileBytes(index + 1);
    EXPECT_EQ(f.data() + 44 + U32(f, 40), next.data()) << sound;
    EXPECT_EQ(Text(next, 0, 4), "RIFF") << sound;
  }
}

TEST(SoundChunks, InvaderHitCarriesAnInfoListAfterItsSamples) {
  const auto f = assets::AssetFileBytes(FileIndexOfSound(8));
  // The list starts at 44 + 6334 = 6378.
  const std::size_t list = 44 + U32(f, 40);
  ASSERT_EQ(f.size(), list + 90);
  EXPECT_EQ(Text(f, list, 4), "LIST");
  // 82 is the 90 bytes less the chunk's own tag and size field.
  EXPECT_EQ(U32(f, list + 4), 82u);
  EXPECT_EQ(Text(f, list + 8, 4), "INFO");
  // Its sub-chunks fill it exactly.
  std::size_t at = list + 12;
  while (at + 8 <= f.size()) at += 8 + U32(f, at + 4);
  // The walk adds no pad bytes, so the stated sizes alone must lead exactly to the file's end.
  EXPECT_EQ(at, f.size());
}

}  // namespace
