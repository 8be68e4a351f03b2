#pragma once
#include <SDL2/SDL_gamecontroller.h>

#include <map>
#include <vector>

#include "platform/pad_keys.h"

// The game controllers plugged in, through SDL's game controller API: opened as they come,
// closed as they go, their state read at each call. What their controls mean is
// pad_keys' business.
class SdlPads final : public pad::PadReader {
 public:
  SdlPads() = default;
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  ~SdlPads() override { Stop(); }

  // Starts SDL's controller support; without it (no such subsystem) there are no pads.
  void Start();
  void Stop();

  // Opens the pads plugged in since the last call, closes those pulled out, and reads the
  // rest.
  std::vector<pad::PadState> Read() override;

 private:
  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};
