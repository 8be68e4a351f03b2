// Game controllers through SDL: hot-plugged, read by polling their state.
#include "platform/sdl/sdl_pads.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/pad_keys.h"

namespace {
struct ButtonBit {
  SDL_GameControllerButton button;
  unsigned bit;
};
constexpr ButtonBit kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, pad::kSouth},
    {SDL_CONTROLLER_BUTTON_BACK, pad::kBack},
    {SDL_CONTROLLER_BUTTON_START, pad::kStart},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, pad::kDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, pad::kDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, pad::kDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, pad::kDpadRight},
};

// SDL's joystick and controller events share one block of event numbers. They are never
// read: the state is, once a call, so that a stick's stream of motion neither wakes the
// options window for nothing nor crowds the queue that play takes one message a frame from.
constexpr Uint32 kPadEventsFirst = SDL_JOYAXISMOTION;
constexpr Uint32 kPadEventsEnd = SDL_FINGERDOWN;

pad::PadState StateOf(SDL_GameController* c) {
  pad::PadState p;
  for (const ButtonBit& b : kButtons)
    if (SDL_GameControllerGetButton(c, b.button) != 0) p.buttons |= b.bit;
  p.leftX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  p.leftY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
  p.rightTrigger = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  return p;
}
}  // namespace

void SdlPads::Start() {
  if (started_) return;
  // The page reads its pads through the browser itself.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "emscripten") == 0) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (Uint32 type = kPadEventsFirst; type < kPadEventsEnd; ++type) SDL_EventState(type, SDL_IGNORE);
  started_ = true;
}

void SdlPads::Stop() {
  if (!started_) return;
  for (auto& [id, c] : open_) SDL_GameControllerClose(c);
  open_.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

std::vector<pad::PadState> SdlPads::Read() {
  std::vector<pad::PadState> pads;
  if (!started_) return pads;
  // With their events off SDL no longer looks at the devices by itself.
  SDL_GameControllerUpdate();
  for (auto it = open_.begin(); it != open_.end();) {
    if (SDL_GameControllerGetAttached(it->second) == SDL_TRUE) {
      ++it;
      continue;
    }
    SDL_GameControllerClose(it->second);
    it = open_.erase(it);
  }
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (SDL_IsGameController(i) != SDL_TRUE) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    if (id < 0 || open_.count(id) != 0) continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i); c != nullptr) open_[id] = c;
  }
  for (const auto& [id, c] : open_) pads.push_back(StateOf(c));
  return pads;
}
