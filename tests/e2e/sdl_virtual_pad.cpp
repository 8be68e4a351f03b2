// A virtual game controller made by SDL itself in the game's own process, played from a
// script: loaded into the game with LD_PRELOAD on Linux, linked into a copy of the game for
// Windows (SDL is linked statically there). The test appends lines to the file named by
// QX_PAD_SCRIPT, which is read as it grows:
//   attach                  plug a pad in (a game-controller type, SDL's standard layout)
//   detach                  pull it out
//   press BUTTON / release BUTTON     a, back, start, up, down, left, right
//   axis AXIS VALUE         leftx, lefty, righttrigger; -32768..32767
// Each line done is answered with the line, ": ok" or ": error ..." on the file named by
// QX_PAD_LOG.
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

// Follows the script as the test appends to it, a whole line at a time. The file is opened
// afresh for each look: a C library that met its end once need not see it grow.
void Run(std::string script, std::string log) {
  // Binary: lines end in LF alone on Windows too.
  std::FILE* out = std::fopen(log.c_str(), "ab");
  if (out == nullptr) return;
  long done = 0;  // bytes of the script taken
  std::string line;
  for (;;) {
    SDL_Delay(kPollMs);
    std::FILE* in = std::fopen(script.c_str(), "rb");
    if (in == nullptr || std::fseek(in, done, SEEK_SET) != 0) {
      if (in != nullptr) std::fclose(in);
      continue;
    }
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
      ++done;
      if (c == '\r') continue;
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      if (!line.empty()) {
        std::fprintf(out, "%s: %s\n", line.c_str(), Do(line.c_str()).c_str());
        std::fflush(out);
      }
      line.clear();
    }
    std::fclose(in);
  }
}

__attribute__((constructor)) void StartScript() {
  const char* script = std::getenv("QX_PAD_SCRIPT");
  const char* log = std::getenv("QX_PAD_LOG");
  if (script == nullptr || log == nullptr) return;
  std::thread(Run, std::string(script), std::string(log)).detach();
}
}  // namespace
