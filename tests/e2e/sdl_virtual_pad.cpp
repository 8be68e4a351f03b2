// Loaded into the game with LD_PRELOAD by pad_e2e.sh: a virtual game controller made by SDL
// itself in the game's own process, played from a script. The script writes lines to the
// FIFO named by QX_PAD_FIFO:
//   attach                  plug a pad in (a game-controller type, SDL's standard layout)
//   detach                  pull it out
//   press BUTTON / release BUTTON     a, back, start, up, down, left, right
//   axis AXIS VALUE         leftx, lefty, righttrigger; -32768..32767
// Each done line is answered with "ok" or "error ..." on the file named by QX_PAD_LOG.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
constexpr int kWaitForSdlTries = 3000;  // 10 ms each
constexpr Uint32 kPollMs = 10;

struct Named {
  const char* name;
  int index;
};
constexpr Named kButtons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},          {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"start", SDL_CONTROLLER_BUTTON_START},  {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};
constexpr Named kAxes[] = {
    {"leftx", SDL_CONTROLLER_AXIS_LEFTX},
    {"lefty", SDL_CONTROLLER_AXIS_LEFTY},
    {"righttrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

int Find(const Named* table, std::size_t n, const char* name) {
  for (std::size_t i = 0; i < n; ++i)
    if (std::strcmp(table[i].name, name) == 0) return table[i].index;
  return -1;
}

SDL_Joystick* pad = nullptr;

std::string Attach() {
  if (pad != nullptr) return "error: attached already";
  // The game starts SDL's joystick support itself: wait for it rather than start it.
  for (int i = 0; SDL_WasInit(SDL_INIT_JOYSTICK) == 0; ++i) {
    if (i == kWaitForSdlTries) return "error: the game never started SDL's joysticks";
    SDL_Delay(kPollMs);
  }
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Quendrix test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return std::string("error: ") + SDL_GetError();
  pad = SDL_JoystickOpen(index);
  if (pad == nullptr) return std::string("error: ") + SDL_GetError();
  return "ok";
}

std::string Detach() {
  if (pad == nullptr) return "error: not attached";
  const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
  SDL_JoystickClose(pad);
  pad = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id)
      return SDL_JoystickDetachVirtual(i) == 0 ? "ok" : std::string("error: ") + SDL_GetError();
  return "error: the pad was not listed";
}

std::string Do(const char* line) {
  char verb[32] = {};
  char what[32] = {};
  int value = 0;
  const int n = std::sscanf(line, "%31s %31s %d", verb, what, &value);
  if (n >= 1 && std::strcmp(verb, "attach") == 0) return Attach();
  if (n >= 1 && std::strcmp(verb, "detach") == 0) return Detach();
  if (pad == nullptr) return "error: no pad";
  if (n == 2 && (std::strcmp(verb, "press") == 0 || std::strcmp(verb, "release") == 0)) {
    const int b = Find(kButtons, std::size(kButtons), what);
    if (b < 0) return "error: no button " + std::string(what);
    const Uint8 down = std::strcmp(verb, "press") == 0 ? SDL_PRESSED : SDL_RELEASED;
    return SDL_JoystickSetVirtualButton(pad, b, down) == 0 ? "ok" : "error: button";
  }
  if (n == 3 && std::strcmp(verb, "axis") == 0) {
    const int a = Find(kAxes, std::size(kAxes), what);
    if (a < 0) return "error: no axis " + std::string(what);
    return SDL_JoystickSetVirtualAxis(pad, a, static_cast<Sint16>(value)) == 0 ? "ok"
                                                                               : "error: axis";
  }
  return "error: cannot read: " + std::string(line);
}

void Run(std::string fifo, std::string log) {
  // Opening blocks until the script opens its end.
  std::FILE* in = std::fopen(fifo.c_str(), "r");
  std::FILE* out = std::fopen(log.c_str(), "a");
  if (in == nullptr || out == nullptr) return;
  char line[128];
  while (std::fgets(line, sizeof line, in) != nullptr) {
    line[std::strcspn(line, "\r\n")] = '\0';
    if (line[0] == '\0') continue;
    std::fprintf(out, "%s: %s\n", line, Do(line).c_str());
    std::fflush(out);
  }
}

__attribute__((constructor)) void StartScript() {
  const char* fifo = std::getenv("QX_PAD_FIFO");
  const char* log = std::getenv("QX_PAD_LOG");
  if (fifo == nullptr || log == nullptr) return;
  std::thread(Run, std::string(fifo), std::string(log)).detach();
}
}  // namespace
