#pragma once
#include <SDL2/SDL_gamecontroller.h>

#include <map>

#include "platform/keyboard.h"

// The game controllers plugged in, through SDL's game controller API: opened as they come,
// closed as they go, read once a call. What their controls mean is pad_keys' business.
class SdlPads {
 public:
  SdlPads() = default;
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  ~SdlPads() { Stop(); }

  // Starts SDL's controller support; without it (no such subsystem) there are no pads.
  void Start();
  void Stop();

  // Opens the pads plugged in since the last call and closes those pulled out.
  void Refresh();
  bool AnyOpen() const { return !open_.empty(); }
  // Every open pad's play keys, marked over what `keys` holds; true when any is held.
  bool HoldPlayKeys(Keyboard::State& keys) const;
  // The options window's keys held on any pad (pad::DialogKey bits).
  unsigned DialogKeys() const;

 private:
  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};
