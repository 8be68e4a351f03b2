// Sound output over SDL: the device opened at 44.1 kHz stereo, our mixer in its callback.
#include "platform/sdl/sdl_audio.h"

#include <cstring>

#include "platform/sound_store.h"

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// 512 frames is 11-12 ms at 44.1 or 48 kHz: short enough that a sound starts with
// the frame that asked for it.
constexpr Uint16 kBufferFrames = 512;
}  // namespace

bool SdlAudioOutput::Open() {
  if (device_ != 0) return true;
  if (!subsystemUp_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystemUp_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  // The mixer resamples every voice itself and handles any channel count, so the
  // device's own rate and layout are taken; only the sample format is fixed.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) return false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  store_ = nullptr;
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
}

void SdlAudioOutput::Connect(SoundStore* store) {
  // Holding the device lock keeps the callback from running while the store changes,
  // so a store about to be destroyed is never mixed from again.
  if (device_ != 0) SDL_LockAudioDevice(device_);
  store_ = store;
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
  auto* out = static_cast<SdlAudioOutput*>(self);
  const int frameBytes = static_cast<int>(sizeof(std::int16_t)) * out->spec_.channels;
  if (out->store_ == nullptr || frameBytes == 0) {
    std::memset(stream, 0, static_cast<std::size_t>(len));
    return;
  }
  out->store_->Mix(reinterpret_cast<std::int16_t*>(stream), len / frameBytes, out->spec_.channels,
                   out->spec_.freq);
}
