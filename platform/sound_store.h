#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// Sounds made from WAV file images in memory, one voice per sound number, mixed into the
// audio output from its own thread. Start and halt act at once from the caller's side.
class SoundStore {
 public:
  // Nonzero when made. Reads no byte outside [image, image + size).
  int RegisterSound(int number, const std::uint8_t* image, std::size_t size);
  // Restarts the sound from its first sample; repeat nonzero loops it without a gap.
  void StartSound(int number, int repeat);
  // Stops and rewinds one sound, or every sound with -1.
  void HaltSound(int number);

  bool IsPlaying(int number) const;
  // Length in bytes of the samples held under a number (0: none).
  std::size_t SampleBytes(int number) const;

  // Called from the audio thread: adds every playing voice into `out`, interleaved
  // signed 16-bit, `frames` frames of `channels` channels at `deviceRate` Hz, after
  // clearing it.
  void Mix(std::int16_t* out, int frames, int channels, int deviceRate);

  // Sample formats taken: PCM, 8-bit unsigned or 16-bit signed, mono or stereo.
  struct Format {
    int bitsPerSample = 8;
    int channels = 1;
    std::uint32_t sampleRate = 11025;
  };
  // Finds the format and the sample bytes of a WAV file image (pointing into it); false
  // when the image is malformed or in a format the mixer cannot play.
  static bool ParseWav(const std::uint8_t* image, std::size_t size, Format& format,
                       const std::uint8_t*& samples, std::size_t& sampleBytes);

 private:
  struct Voice {
    Format format;
    std::vector<std::uint8_t> samples;  // own copy of the data chunk
    std::uint64_t frames = 0;           // whole sample frames in `samples`
    bool playing = false;
    bool repeat = false;
    std::uint64_t position = 0;  // in source frames, 32.32 fixed point
  };
  template <int kBytes, int kChannels>
  static void MixVoice(Voice& v, std::int32_t* acc, int frames, int channels,
                       std::uint64_t step);

  mutable std::mutex mutex_;
  std::map<int, Voice> voices_;  // by sound number; a map so any number costs one entry
  std::vector<std::int32_t> sum_;  // the mix before clamping, reused between calls
};
