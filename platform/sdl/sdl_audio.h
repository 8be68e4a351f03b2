#pragma once
#include <SDL2/SDL.h>

class SoundStore;

// The default sound output device, fed from a SoundStore's mixer on SDL's audio thread.
class SdlAudioOutput {
 public:
  SdlAudioOutput() = default;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;
  ~SdlAudioOutput() { Close(); }

  // Brings up SDL's audio subsystem and opens and starts the default device; false
  // when there is no usable device.
  bool Open();
  void Close();
  // The store the callback mixes from; null plays silence. Safe while the device runs.
  void Connect(SoundStore* store);

 private:
  static void Callback(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  SoundStore* store_ = nullptr;  // read by the callback, written under the device lock
  bool subsystemUp_ = false;
};
