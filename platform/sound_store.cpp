// Sounds from WAV images in memory, and the mixer that plays them once or repeating.
#include "platform/sound_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/little_endian.h"

namespace {
// RIFF layout that registration reads: the "fmt " chunk must be the first one.
constexpr std::size_t kFmtNameAt = 12;
constexpr std::size_t kFmtSizeAt = 16;
constexpr std::size_t kFmtBodyAt = 20;
constexpr std::uint64_t kFmtBodyBytes = 16;  // tag, channels, rate, byte rate, align, bits
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint16_t kFormatPcm = 1;

template <int kBytes>
std::int64_t ReadSample(const std::uint8_t* p) {
  if constexpr (kBytes == 1) {
    return (static_cast<std::int64_t>(*p) - 128) * 256;  // unsigned 8-bit, 128 is silence
  } else {
    return static_cast<std::int16_t>(ReadLittleEndian16(p));
  }
}

std::int16_t Clamp16(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(
      v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}
}  // namespace

bool SoundStore::ParseWav(const std::uint8_t* image, std::size_t size, Format& format,
                          const std::uint8_t*& samples, std::size_t& sampleBytes) {
  if (image == nullptr || size < kFmtBodyAt) return false;
  // The form type "WAVE" at 8 is not looked at: only the two chunk names are.
  if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + kFmtNameAt, "fmt ", 4) != 0) {
    return false;
  }
  const std::uint64_t fmtBytes = ReadLittleEndian32(image + kFmtSizeAt);
  if (fmtBytes < kFmtBodyBytes || kFmtBodyAt + kFmtBodyBytes > size) return false;
  const std::uint8_t* body = image + kFmtBodyAt;
  const std::uint16_t tag = ReadLittleEndian16(body);
  const std::uint16_t channels = ReadLittleEndian16(body + 2);
  const std::uint32_t rate = ReadLittleEndian32(body + 4);
  const std::uint16_t bits = ReadLittleEndian16(body + 14);
  if (tag != kFormatPcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
      rate == 0) {
    return false;
  }

  // The samples are the chunk right after "fmt ", whatever its name. RIFF chunks start on
  // even offsets, so an odd-sized "fmt " body is followed by one pad byte.
  const std::uint64_t dataAt = kFmtBodyAt + fmtBytes + (fmtBytes & 1);
  if (dataAt + kChunkHeaderBytes > size) return false;
  const std::uint64_t dataBytes = ReadLittleEndian32(image + dataAt + 4);
  if (dataBytes > size - dataAt - kChunkHeaderBytes) return false;
  const std::uint64_t frameBytes = static_cast<std::uint64_t>(channels) * (bits / 8);
  if (dataBytes < frameBytes) return false;  // not one whole sample: nothing to play

  format.bitsPerSample = bits;
  format.channels = channels;
  format.sampleRate = rate;
  samples = image + dataAt + kChunkHeaderBytes;
  sampleBytes = static_cast<std::size_t>(dataBytes);
  return true;
}

int SoundStore::RegisterSound(int number, const std::uint8_t* image, std::size_t size) {
  if (number < 0) return 0;
  Voice made;
  const std::uint8_t* data = nullptr;
  std::size_t bytes = 0;
  if (!ParseWav(image, size, made.format, data, bytes)) return 0;
  made.samples.assign(data, data + bytes);
  made.frames = bytes / (static_cast<std::size_t>(made.format.channels) *
                         static_cast<std::size_t>(made.format.bitsPerSample / 8));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(voices_[number], made);
  }
  // `made` now holds the old sound, freed here outside the lock.
  return 1;
}

void SoundStore::StartSound(int number, int repeat) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = voices_.find(number);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  v.position = 0;
  v.repeat = repeat != 0;
  v.playing = true;
}

void SoundStore::HaltSound(int number) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (number == -1) {
    for (auto& [n, v] : voices_) {
      v.playing = false;
      v.position = 0;
    }
    return;
  }
  auto it = voices_.find(number);
  if (it == voices_.end()) return;
  it->second.playing = false;
  it->second.position = 0;
}

bool SoundStore::IsPlaying(int number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = voices_.find(number);
  return it != voices_.end() && it->second.playing;
}

std::size_t SoundStore::SampleBytes(int number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = voices_.find(number);
  return it == voices_.end() ? 0 : it->second.samples.size();
}

// Steps through the voice in 32.32 fixed point, interpolating linearly between
// neighbouring source frames, and adds it to every output channel.
template <int kBytes, int kChannels>
void SoundStore::MixVoice(Voice& v, std::int32_t* acc, int frames, int channels,
                          std::uint64_t step) {
  const std::uint8_t* s = v.samples.data();
  const std::uint64_t len = v.frames;
  const std::uint64_t end = len << 32;
  constexpr std::uint64_t kFrameBytes = static_cast<std::uint64_t>(kBytes) * kChannels;
  std::uint64_t pos = v.position;
  for (int i = 0; i < frames; ++i) {
    const std::uint64_t idx = pos >> 32;
    // A looping voice interpolates towards its first frame, a once voice holds its last.
    const std::uint64_t next = idx + 1 < len ? idx + 1 : (v.repeat ? 0 : idx);
    const std::int64_t frac = static_cast<std::int64_t>((pos >> 16) & 0xFFFF);
    std::int64_t value[kChannels];
    for (int c = 0; c < kChannels; ++c) {
      const std::int64_t a = ReadSample<kBytes>(s + idx * kFrameBytes + c * kBytes);
      const std::int64_t b = ReadSample<kBytes>(s + next * kFrameBytes + c * kBytes);
      value[c] = a + (((b - a) * frac) >> 16);
    }
    std::int32_t* o = acc + static_cast<std::ptrdiff_t>(i) * channels;
    if constexpr (kChannels == 1) {
      for (int c = 0; c < channels; ++c) o[c] += static_cast<std::int32_t>(value[0]);
    } else if (channels == 1) {
      o[0] += static_cast<std::int32_t>((value[0] + value[1]) / 2);
    } else {
      for (int c = 0; c < channels; ++c) o[c] += static_cast<std::int32_t>(value[c % 2]);
    }

    // Advance without overflowing: a loop carries the fraction past its end into the
    // next round, so the wrap leaves no gap wherever it falls in the buffer.
    const std::uint64_t remaining = end - pos;
    if (step < remaining) {
      pos += step;
    } else if (v.repeat) {
      pos = (step - remaining) % end;
    } else {
      v.playing = false;
      pos = 0;
      break;
    }
  }
  v.position = pos;
}

void SoundStore::Mix(std::int16_t* out, int frames, int channels, int deviceRate) {
  if (out == nullptr || frames <= 0 || channels <= 0) return;
  const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
  std::fill(out, out + n, std::int16_t{0});
  if (deviceRate <= 0) return;

  std::lock_guard<std::mutex> lock(mutex_);
  bool any = false;
  for (auto& [number, v] : voices_) {
    if (!v.playing) continue;
    if (!any) {
      sum_.assign(n, 0);
      any = true;
    }
    const std::uint64_t step =
        (static_cast<std::uint64_t>(v.format.sampleRate) << 32) /
        static_cast<std::uint64_t>(deviceRate);
    const bool wide = v.format.bitsPerSample == 16;
    const bool stereo = v.format.channels == 2;
    if (!wide && !stereo) MixVoice<1, 1>(v, sum_.data(), frames, channels, step);
    if (!wide && stereo) MixVoice<1, 2>(v, sum_.data(), frames, channels, step);
    if (wide && !stereo) MixVoice<2, 1>(v, sum_.data(), frames, channels, step);
    if (wide && stereo) MixVoice<2, 2>(v, sum_.data(), frames, channels, step);
  }
  if (!any) return;
  for (std::size_t i = 0; i < n; ++i) out[i] = Clamp16(sum_[i]);
}
