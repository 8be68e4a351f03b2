// fuzz-sound: any bytes as a WAV file image, registered, then started once and repeating
// and mixed for a few device buffers, alone and against a small valid sound, then halted.
// Besides sanitizer findings it aborts when the store breaks one of its promises: the
// sample data lies inside the image, a failed registration keeps what the number held,
// and a halted sound is not playing.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sound_store.h"
#include "tests/support/bmp_wav_builders.h"

namespace {

constexpr int kFuzzed = 1;
constexpr int kOther = 8;
constexpr int kFrames = 256;
constexpr int kBuffers = 3;
constexpr int kShortFrames = 64;

void Check(bool ok) {
  if (!ok) std::abort();
}

const qxtest::Bytes& SmallSound() {
  static const qxtest::Bytes wav = qxtest::MakeWav({128, 200, 60, 255, 0, 128});
  return wav;
}

std::int16_t* Buffer(int samples) {
  static std::vector<std::int16_t> out;
  out.resize(static_cast<std::size_t>(samples));
  return out.data();
}

void MixBuffers(SoundStore& store, int channels, int rate) {
  std::int16_t* out = Buffer(kFrames * channels);
  for (int i = 0; i < kBuffers; ++i) store.Mix(out, kFrames, channels, rate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SoundStore::Format format;
  const std::uint8_t* samples = nullptr;
  std::size_t sampleBytes = 0;
  const bool parsed = SoundStore::ParseWav(data, size, format, samples, sampleBytes);
  if (parsed) {
    Check(samples >= data && sampleBytes <= size &&
          static_cast<std::size_t>(samples - data) <= size - sampleBytes);
  }

  SoundStore store;
  const qxtest::Bytes& small = SmallSound();
  Check(store.RegisterSound(kFuzzed, small.data(), small.size()) != 0);
  Check(store.RegisterSound(kOther, small.data(), small.size()) != 0);
  const int made = store.RegisterSound(kFuzzed, data, size);
  Check((made != 0) == parsed);
  // A failed registration leaves the old sound in place.
  Check(store.SampleBytes(kFuzzed) == (made ? sampleBytes : small.size() - 44));

  store.StartSound(kFuzzed, 0);
  Check(store.IsPlaying(kFuzzed));
  MixBuffers(store, 2, 44100);
  store.StartSound(kFuzzed, 1);
  store.StartSound(kOther, 1);
  MixBuffers(store, 2, 44100);
  // A repeating sound never stops by itself.
  Check(store.IsPlaying(kFuzzed) && store.IsPlaying(kOther));
  store.HaltSound(kFuzzed);
  Check(!store.IsPlaying(kFuzzed) && store.IsPlaying(kOther));
  // One short buffer at another device format reaches the mono and resampling paths.
  store.StartSound(kFuzzed, 1);
  store.Mix(Buffer(kShortFrames), kShortFrames, 1, 22050);
  store.HaltSound(-1);
  Check(!store.IsPlaying(kFuzzed) && !store.IsPlaying(kOther));
  return 0;
}
