#pragma once
#include <cstddef>
#include <cstdint>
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

 private:
  struct Voice {
    bool present = false;
    int bitsPerSample = 8;
    int channels = 1;
    int sampleRate = 11025;
    std::vector<std::uint8_t> samples;  // own copy of the data chunk
    bool playing = false;
    bool repeat = false;
    std::uint64_t position = 0;  // in source frames, 32.32 fixed point
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;  // indexed by sound number
};
