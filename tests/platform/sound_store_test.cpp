// Sound registration from WAV images of every shape, and mixing.
#include "platform/sound_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/support/bmp_wav_builders.h"

using qxtest::Bytes;
using qxtest::MakeWav;
using qxtest::WavOptions;

namespace {

// Default device rate for Mix. It equals the rate of the sounds the tests play without resampling,
// so one output frame consumes exactly one source sample and the expected output can be listed by
// hand.
constexpr int kRate = 11025;

// 8-bit samples as the mixer hears them.
std::int16_t Heard(std::uint8_t x) { return static_cast<std::int16_t>((x - 128) * 256); }

// Distinct, non-silent 8-bit samples 129, 130, ... so the mixer's output names the
// source sample it came from.
Bytes Ramp(std::size_t n, std::uint8_t first = 129) {
  // Starting at 129 steps just past 128, the value that mixes to silence, so a missing sample
  // can't pass for a real one. The cast wraps past 255, which the short ramps used here don't
  // reach: Ramp(10) ends at 138.
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(first + i);
  return out;
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty store and
// may reuse the same sound numbers.
struct SoundStoreTest : ::testing::Test {
  SoundStore store;

  // Returns what the store returns: 0 for a refused image, anything else for success. Callers
  // often pass a temporary image that is gone once the statement ends, so later playback has to
  // come from the store's own copy.
  int Register(int number, const Bytes& image) {
    return store.RegisterSound(number, image.data(), image.size());
  }

  std::vector<std::int16_t> Mix(int frames, int channels = 1, int rate = kRate) {
    // Filled with 12345 rather than 0, so a sample that the store forgets to write shows up as a
    // wrong value instead of looking like silence.
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * channels, 12345);
    store.Mix(out.data(), frames, channels, rate);
    return out;
  }

  // Mono output at the sounds' own rate is the samples themselves.
  static std::vector<std::int16_t> HeardAll(const Bytes& samples) {
    std::vector<std::int16_t> out;
    for (std::uint8_t s : samples) out.push_back(Heard(s));
    return out;
  }
};

// --- registration ---------------------------------------------------------------

TEST_F(SoundStoreTest, HoldsItsOwnCopyOfTheSamples) {
  Bytes wav = MakeWav(Ramp(6));
  ASSERT_NE(Register(1, wav), 0);
  EXPECT_EQ(store.SampleBytes(1), 6u);
  std::fill(wav.begin(), wav.end(), 0);  // the image may go away after registration
  store.StartSound(1, 0);
  EXPECT_EQ(Mix(6), HeardAll(Ramp(6)));
}

TEST_F(SoundStoreTest, ChunkAfterFmtIsTheSamplesWhateverItsNameAndWhatFollowsIsIgnored) {
  WavOptions junk;
  junk.dataName = "junk";
  junk.trailer = qxtest::ListChunk(82);
  ASSERT_NE(Register(8, MakeWav(Ramp(7), junk)), 0);
  EXPECT_EQ(store.SampleBytes(8), 7u);  // odd length, no pad byte, the LIST chunk left out
  store.StartSound(8, 0);
  std::vector<std::int16_t> want = HeardAll(Ramp(7));
  want.resize(12, 0);  // and then silence, not the LIST bytes
  EXPECT_EQ(Mix(12), want);
}

TEST_F(SoundStoreTest, WaveFormTypeIsNotLookedAt) {
  Bytes wav = MakeWav(Ramp(4));
  // Bytes 8 to 11 of a RIFF file hold the form type, after the four-byte tag and the four-byte
  // size. Only those four are overwritten; the chunk headers that follow stay intact.
  std::memcpy(wav.data() + 8, "AVI ", 4);
  EXPECT_NE(Register(1, wav), 0);
}

TEST_F(SoundStoreTest, LongerFmtChunkMovesTheSamplesAndAnOddOneIsPadded) {
  // RIFF chunks start on even offsets. With a fmt body of 17 bytes from offset 20, the body ends
  // at 37 and the next chunk header starts at 38; a reader that skipped no pad byte would take its
  // header from one byte too early.
  for (std::uint32_t fmtBytes : {16u, 17u, 18u, 40u}) {
    WavOptions o;
    o.fmtBytes = fmtBytes;
    ASSERT_NE(Register(1, MakeWav(Ramp(5), o)), 0) << fmtBytes;
    EXPECT_EQ(store.SampleBytes(1), 5u);
    store.StartSound(1, 0);
    EXPECT_EQ(Mix(5), HeardAll(Ramp(5))) << fmtBytes;
  }
}

TEST_F(SoundStoreTest, EveryTruncatedImageIsRefused) {
  const Bytes whole = MakeWav(Ramp(9));
  // The loop stops one short of the full size, so the longest prefix lacks just the last sample
  // byte. Size 0 is passed with a null pointer, because data() of an empty vector need not be
  // null.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    // An exact-size copy so that a read past the end is caught by the sanitizers.
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(store.RegisterSound(1, n ? cut.data() : nullptr, n), 0) << "size " << n;
  }
  // A number that holds nothing reports 0 bytes. Not one of the refused prefixes left a partial
  // sound behind.
  EXPECT_EQ(store.SampleBytes(1), 0u);
  EXPECT_NE(Register(1, whole), 0);
}

TEST_F(SoundStoreTest, MalformedOrUnplayableImagesAreRefusedAndTheOldSoundKept) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  // Each entry damages one aspect of an otherwise good image at its fixed offset: 16 fmt size, 20
  // format tag, 22 channels, 24 rate, 34 bits, 40 data size. The good image has 8 sample bytes, so
  // a data size of 9 is too long by exactly one. A 16-bit stereo frame takes 4 bytes, so 3 bytes
  // hold none.
  const Case cases[] = {
      {"no RIFF", [](Bytes& b) { b[0] = 'R'; b[1] = 'I'; b[2] = 'F'; b[3] = 'X'; }},
      {"RIFX (big-endian)", [](Bytes& b) { b[3] = 'X'; }},
      {"no fmt at 12", [](Bytes& b) { b[12] = 'F'; }},
      {"fmt size 14", [](Bytes& b) { qxtest::Put32(b, 16, 14); }},
      {"fmt size past the end", [](Bytes& b) { qxtest::Put32(b, 16, 5000); }},
      {"fmt size wraps", [](Bytes& b) { qxtest::Put32(b, 16, 0xFFFFFFFF); }},
      {"format tag 3 (float)", [](Bytes& b) { qxtest::Put16(b, 20, 3); }},
      {"format tag extensible", [](Bytes& b) { qxtest::Put16(b, 20, 0xFFFE); }},
      {"format tag 0", [](Bytes& b) { qxtest::Put16(b, 20, 0); }},
      {"0 channels", [](Bytes& b) { qxtest::Put16(b, 22, 0); }},
      {"3 channels", [](Bytes& b) { qxtest::Put16(b, 22, 3); }},
      {"rate 0", [](Bytes& b) { qxtest::Put32(b, 24, 0); }},
      {"4 bits", [](Bytes& b) { qxtest::Put16(b, 34, 4); }},
      {"24 bits", [](Bytes& b) { qxtest::Put16(b, 34, 24); }},
      {"32 bits", [](Bytes& b) { qxtest::Put16(b, 34, 32); }},
      {"data size past the end", [](Bytes& b) { qxtest::Put32(b, 40, 9); }},
      {"data size huge", [](Bytes& b) { qxtest::Put32(b, 40, 0xFFFFFFF0u); }},
      {"no samples", [](Bytes& b) { qxtest::Put32(b, 40, 0); }},
      {"16-bit stereo with less than one frame",
       [](Bytes& b) { qxtest::Put16(b, 22, 2); qxtest::Put16(b, 34, 16); qxtest::Put32(b, 40, 3); }},
  };
  // The two sounds differ in length, 3 bytes against 8, so SampleBytes tells which of them the
  // number holds after the refused registration.
  const Bytes old = MakeWav(Ramp(3, 200));
  const Bytes good = MakeWav(Ramp(8));
  for (const Case& c : cases) {
    ASSERT_NE(Register(2, old), 0);
    // Started as a repeating sound before the bad registration, so that IsPlaying can show whether
    // the refusal disturbed it.
    store.StartSound(2, 1);
    Bytes bad = good;
    c.spoil(bad);
    EXPECT_EQ(Register(2, bad), 0) << c.what;
    // The number keeps what it held, playing on undisturbed.
    EXPECT_EQ(store.SampleBytes(2), 3u) << c.what;
    EXPECT_TRUE(store.IsPlaying(2)) << c.what;
    store.HaltSound(2);
  }
  // A null pointer is refused even with a plausible size, and a negative number even with a good
  // image.
  EXPECT_EQ(store.RegisterSound(2, nullptr, 100), 0);
  EXPECT_EQ(store.RegisterSound(-1, good.data(), good.size()), 0);
}

TEST_F(SoundStoreTest, ReplacingASoundStopsTheOldOne) {
  ASSERT_NE(Register(3, MakeWav(Ramp(4))), 0);
  store.StartSound(3, 1);
  ASSERT_NE(Register(3, MakeWav(Ramp(6, 150))), 0);
  EXPECT_FALSE(store.IsPlaying(3));
  // Four silent samples rule out both mistakes: the old sound running on, and the new one starting
  // without StartSound.
  EXPECT_EQ(Mix(4), std::vector<std::int16_t>(4, 0));
  store.StartSound(3, 0);
  EXPECT_EQ(Mix(6), HeardAll(Ramp(6, 150)));
}

// --- playing --------------------------------------------------------------------

TEST_F(SoundStoreTest, MixClearsTheBufferEvenWithNothingPlaying) {
  // 16 frames of 2 channels make 32 samples. They arrive holding 12345, so zeros prove that Mix
  // wrote every one of them.
  EXPECT_EQ(Mix(16, 2), std::vector<std::int16_t>(32, 0));
  ASSERT_NE(Register(1, MakeWav(Ramp(4))), 0);
  EXPECT_EQ(Mix(16, 2), std::vector<std::int16_t>(32, 0));
}

TEST_F(SoundStoreTest, EightBitSamplesAreCentredAndWidened) {
  ASSERT_NE(Register(1, MakeWav(Bytes{0, 127, 128, 129, 255})), 0);
  store.StartSound(1, 0);
  // (x - 128) * 256 gives -32768 for 0 and 32512 for 255, so 8-bit sound reaches the lowest 16-bit
  // value but stays 255 short of the highest.
  EXPECT_EQ(Mix(5), (std::vector<std::int16_t>{-32768, -256, 0, 256, 32512}));
}

TEST_F(SoundStoreTest, OnceSoundStopsAtItsEnd) {
  ASSERT_NE(Register(1, MakeWav(Ramp(5))), 0);
  store.StartSound(1, 0);
  EXPECT_TRUE(store.IsPlaying(1));
  std::vector<std::int16_t> want = HeardAll(Ramp(5));
  want.resize(9, 0);
  EXPECT_EQ(Mix(9), want);
  EXPECT_FALSE(store.IsPlaying(1));
  EXPECT_EQ(Mix(3), std::vector<std::int16_t>(3, 0));
}

TEST_F(SoundStoreTest, OnceSoundEndingExactlyAtABufferEndStops) {
  ASSERT_NE(Register(1, MakeWav(Ramp(4))), 0);
  store.StartSound(1, 0);
  EXPECT_EQ(Mix(4), HeardAll(Ramp(4)));
  // The sound must count as finished as soon as its last sample is mixed. Noticing the end only in
  // the following Mix would leave IsPlaying true here.
  EXPECT_FALSE(store.IsPlaying(1));
  EXPECT_EQ(Mix(4), std::vector<std::int16_t>(4, 0));
}

TEST_F(SoundStoreTest, StartingAgainRestartsFromTheFirstSample) {
  ASSERT_NE(Register(1, MakeWav(Ramp(10))), 0);
  store.StartSound(1, 0);
  const std::vector<std::int16_t> ramp = HeardAll(Ramp(10));
  EXPECT_EQ(Mix(4), std::vector<std::int16_t>(ramp.begin(), ramp.begin() + 4));
  store.StartSound(1, 0);  // still sounding: cut off and begun again
  EXPECT_EQ(Mix(10), ramp);
  // A repeating sound started again restarts its loop as well.
  store.StartSound(1, 1);
  // The output is dropped; the call only moves the loop to sample 7, so a restart that kept the
  // position would begin with the eighth sample instead of the first.
  Mix(7);
  store.StartSound(1, 1);
  EXPECT_EQ(Mix(3), std::vector<std::int16_t>(ramp.begin(), ramp.begin() + 3));
}

TEST_F(SoundStoreTest, RepeatingSoundLoopsWithoutAGapWhereverTheWrapFalls) {
  const Bytes samples = Ramp(5);
  ASSERT_NE(Register(3, MakeWav(samples)), 0);
  std::vector<std::int16_t> loop;
  for (int i = 0; i < 40; ++i) loop.push_back(Heard(samples[i % 5]));
  // Buffer sizes chosen so that the wraps fall at the start, middle and end of buffers.
  for (int chunk : {1, 2, 3, 5, 7, 40}) {
    store.StartSound(3, 1);
    std::vector<std::int16_t> got;
    while (got.size() < loop.size()) {
      for (std::int16_t v : Mix(chunk)) got.push_back(v);
    }
    // Buffers of 3 or 7 overshoot to 42 samples, so the surplus is cut before comparing with the
    // 40 expected.
    got.resize(loop.size());
    EXPECT_EQ(got, loop) << "buffers of " << chunk;
    EXPECT_TRUE(store.IsPlaying(3));
  }
}

TEST_F(SoundStoreTest, LoopKeepsItsFractionAcrossTheWrapWhenResampling) {
  // 3 samples at 11025 Hz onto 44100 Hz: each sample lasts exactly 4 output frames, so
  // the loop repeats every 12 frames however the buffers cut it.
  ASSERT_NE(Register(3, MakeWav(Bytes{129, 130, 131})), 0);
  store.StartSound(3, 1);
  const std::vector<std::int16_t> first = Mix(12, 1, 44100);
  // Interpolated between neighbours, and from the last towards the first again.
  EXPECT_EQ(first, (std::vector<std::int16_t>{256, 320, 384, 448, 512, 576, 640, 704, 768,
                                              640, 512, 384}));
  // The 12 frames before ended exactly on the loop's start, so round 0 begins at first[0]. As 7
  // and 12 share no factor, the buffers go on to begin at each of the 12 places in the loop.
  for (int round = 0; round < 50; ++round) {
    const std::vector<std::int16_t> out = Mix(7, 1, 44100);
    for (int i = 0; i < 7; ++i) {
      ASSERT_EQ(out[i], first[(round * 7 + i) % 12]) << "round " << round << " frame " << i;
    }
  }
}

TEST_F(SoundStoreTest, LoopCarriesAFractionalPositionIntoTheNextRound) {
  // A step of 1.5 source samples a frame over a loop of 5: the wrap falls between
  // samples, and the half sample left over must start the next round.
  ASSERT_NE(Register(3, MakeWav(qxtest::Samples16({0, 1000, 2000, 3000, 4000}),
                                qxtest::WavFormat(1, 16, 3))),
            0);
  // The positions are 0, 1.5, 3, 4.5, then 6 which wraps to 1, 2.5, 4, then 5.5 which wraps to
  // 0.5, 2 and 3.5. Ten frames cover 15 samples, three whole rounds, after which the pattern
  // repeats. At 4.5 the value lies halfway between 4000 and 0, hence 2000.
  const std::vector<std::int16_t> period = {0, 1500, 3000, 2000, 1000, 2500, 4000, 500, 2000, 3500};
  store.StartSound(3, 1);
  std::vector<std::int16_t> got;
  // Buffers of 3 don't divide the 10-frame period, so the fraction also has to survive from one
  // Mix call to the next. Ten of them give 30 frames, three periods.
  for (int round = 0; round < 10; ++round) {
    for (std::int16_t v : Mix(3, 1, 2)) got.push_back(v);
  }
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], period[i % 10]) << "frame " << i;
}

TEST_F(SoundStoreTest, HaltStopsAndRewindsOneOrAll) {
  ASSERT_NE(Register(1, MakeWav(Bytes(20, 129))), 0);  // quiet, steady
  ASSERT_NE(Register(2, MakeWav(Bytes(20, 138))), 0);
  store.StartSound(1, 1);
  store.StartSound(2, 0);
  // 256 + 2560 = 2816 in both frames. Steady samples make the sum independent of how far each
  // sound has got.
  EXPECT_EQ(Mix(2), std::vector<std::int16_t>(2, Heard(129) + Heard(138)));

  // Only 2 of its 20 samples have been played, so it is the halt that silences it, not its natural
  // end.
  store.HaltSound(2);
  EXPECT_FALSE(store.IsPlaying(2));
  EXPECT_EQ(Mix(2), std::vector<std::int16_t>(2, Heard(129)));

  store.HaltSound(7);   // holds nothing
  store.HaltSound(-2);  // not a number, and not "every sound"
  store.StartSound(7, 1);
  EXPECT_TRUE(store.IsPlaying(1));

  // Sound 2 is started again so that two sounds are playing when -1, which means every sound, is
  // passed.
  store.StartSound(2, 1);
  store.HaltSound(-1);
  EXPECT_FALSE(store.IsPlaying(1));
  EXPECT_FALSE(store.IsPlaying(2));
  EXPECT_EQ(Mix(4), std::vector<std::int16_t>(4, 0));
}

TEST_F(SoundStoreTest, HaltedSoundStartsAgainFromItsBeginning) {
  ASSERT_NE(Register(1, MakeWav(Ramp(8))), 0);
  store.StartSound(1, 0);
  Mix(5);
  store.HaltSound(1);
  store.StartSound(1, 0);
  EXPECT_EQ(Mix(8), HeardAll(Ramp(8)));
}

TEST_F(SoundStoreTest, VoicesAreSummedThenClamped) {
  const WavOptions wide = qxtest::WavFormat(1, 16);
  ASSERT_NE(Register(1, MakeWav(qxtest::Samples16({1000, 20000, -20000, 30000, 30000}), wide)), 0);
  ASSERT_NE(Register(2, MakeWav(qxtest::Samples16({2000, 20000, -20000, -30000, 30000}), wide)), 0);
  ASSERT_NE(Register(3, MakeWav(qxtest::Samples16({-500, -10000, 0, 0, 0}), wide)), 0);
  store.StartSound(1, 0);
  store.StartSound(2, 0);
  store.StartSound(3, 0);
  // Summed first and clamped once: 20000 + 20000 - 10000 is 30000, not a clipped 22767.
  EXPECT_EQ(Mix(5), (std::vector<std::int16_t>{2500, 30000, -32768, 0, 32767}));
}

TEST_F(SoundStoreTest, MonoIsCopiedIntoEveryChannelAndStereoKeepsItsSides) {
  ASSERT_NE(Register(1, MakeWav(Bytes{138, 118})), 0);
  store.StartSound(1, 0);
  // Both samples are used up here, so sound 1 has ended and adds nothing to the stereo sounds
  // checked next.
  EXPECT_EQ(Mix(2, 2), (std::vector<std::int16_t>{Heard(138), Heard(138), Heard(118), Heard(118)}));

  const WavOptions stereo16 = qxtest::WavFormat(2, 16);
  ASSERT_NE(Register(2, MakeWav(qxtest::Samples16({100, 300, -100, -300}), stereo16)), 0);
  store.StartSound(2, 0);
  EXPECT_EQ(Mix(2, 2), (std::vector<std::int16_t>{100, 300, -100, -300}));
  store.StartSound(2, 0);
  EXPECT_EQ(Mix(2, 1), (std::vector<std::int16_t>{200, -200}));  // a mono device hears the average

  const WavOptions stereo8 = qxtest::WavFormat(2, 8);
  ASSERT_NE(Register(3, MakeWav(Bytes({129, 127, 130, 126, 131}), stereo8)), 0);
  EXPECT_EQ(store.SampleBytes(3), 5u);
  store.StartSound(3, 0);
  // Two whole frames; the odd last byte is not half a frame.
  EXPECT_EQ(Mix(3, 2), (std::vector<std::int16_t>{256, -256, 512, -512, 0, 0}));
}

TEST_F(SoundStoreTest, ResamplingToTheDeviceRateKeepsTheSoundsLength) {
  struct Case {
    int deviceRate;
    int channels;
    int wantFrames;
    int slack;
  };
  // 4080 samples at 11025 Hz last 0.370 s: 16320 frames at 44100, about 17763 at 48000.
  for (const Case c : {Case{44100, 2, 16320, 0}, Case{48000, 2, 17763, 2},
                       Case{22050, 1, 8160, 0}, Case{11025, 2, 4080, 0}}) {
    SoundStore fresh;
    // A constant sample value interpolates to itself, so each frame before the end is exactly
    // Heard(200) at any device rate, and counting those frames measures the length.
    const Bytes wav = MakeWav(Bytes(4080, 200));
    ASSERT_NE(fresh.RegisterSound(1, wav.data(), wav.size()), 0);
    fresh.StartSound(1, 0);
    int sounding = 0, silentAfter = 0, buffers = 0;
    std::vector<std::int16_t> out(512 * static_cast<std::size_t>(c.channels));
    // The longest case fills about 35 buffers. The limit of 100 turns a sound that never ends into
    // a failed expectation instead of a hang.
    while (fresh.IsPlaying(1) && buffers++ < 100) {
      fresh.Mix(out.data(), 512, c.channels, c.deviceRate);
      for (int f = 0; f < 512; ++f) {
        bool all = true;
        for (int ch = 0; ch < c.channels; ++ch) all = all && out[f * c.channels + ch] == Heard(200);
        // After the first frame that isn't the full sound, each later frame is counted as silence
        // and must be 0. A gap in the middle therefore fails when the sound comes back.
        if (all && silentAfter == 0) {
          ++sounding;
        } else {
          ++silentAfter;
          EXPECT_EQ(out[f * c.channels], 0) << "frame " << f << " of buffer " << buffers;
        }
      }
    }
    EXPECT_NEAR(sounding, c.wantFrames, c.slack) << c.deviceRate;
    EXPECT_FALSE(fresh.IsPlaying(1));
  }
}

TEST_F(SoundStoreTest, FasterSoundThanTheDeviceSkipsSamples) {
  ASSERT_NE(Register(1, MakeWav(Ramp(8), qxtest::WavFormat(1, 8, 22050))), 0);
  store.StartSound(1, 0);
  // A step of 2 source samples a frame takes the first, third, fifth and seventh, so 8 samples
  // last 4 frames and the fifth frame is silent.
  EXPECT_EQ(Mix(5), (std::vector<std::int16_t>{Heard(129), Heard(131), Heard(133), Heard(135), 0}));
}

TEST_F(SoundStoreTest, NonsenseMixArgumentsAreHarmless) {
  ASSERT_NE(Register(1, MakeWav(Ramp(8))), 0);
  store.StartSound(1, 1);
  store.Mix(nullptr, 16, 2, 44100);
  // Filled with 7 to separate the two outcomes: with 0 frames or 0 channels there is nothing to
  // clear and the 7s stay, while a rate of 0 still describes a real buffer of 4 * 2 samples, which
  // must be zeroed.
  std::vector<std::int16_t> out(8, 7);
  store.Mix(out.data(), 0, 2, 44100);
  store.Mix(out.data(), 4, 0, 44100);
  EXPECT_EQ(out, std::vector<std::int16_t>(8, 7));
  store.Mix(out.data(), 4, 2, 0);  // cleared, nothing mixed
  EXPECT_EQ(out, std::vector<std::int16_t>(8, 0));
  // None of these calls may end the sound or count as an error that stops it.
  EXPECT_TRUE(store.IsPlaying(1));
}

}  // namespace
