// A bare SDL2 loop: one 640x480 window, one ARGB8888 streaming texture with a few pixels
// changed each frame, uploaded and presented every frame at 76 frames a second, for N
// seconds. The floor that the game in a window is measured against. Between frames it
// sleeps to each deadline with one absolute-time sleep and never spins: the least CPU a
// paced loop can take (BENCH_SPIN=1 spins the last half millisecond instead, as the game
// once did).
//
// The renderer is chosen the way SDL lets any program's user choose it, by environment:
// nothing set gives SDL's default (OpenGL first); SDL_RENDER_DRIVER=software gives the
// software renderer; SDL_FRAMEBUFFER_ACCELERATION=0 beside it makes that renderer's window
// surface go straight to the window system instead of through an OpenGL texture.
//
// BENCH_GL_THEN_SOFTWARE=1 copies the game's way of choosing: create the default renderer,
// throw it away and create the software one on the same window (OpenGL stays loaded).
//
// BENCH_WINDOW_SURFACE=1 (a window only) uses no renderer and no texture: the changed
// pixels are written into the window's surface and only they are sent (one rectangle each,
// SDL_UpdateWindowSurfaceRects), the least any program can do to show such a frame.
//
// Usage: bench-bare-sdl-loop [seconds] [--fullscreen X,Y,W,H]   (default 10 s, a window)
// --fullscreen: a desktop full-screen window instead, with the texture scaled by SDL's
// renderer into that rectangle (the one the game's picture takes), black around it.
// Prints one line: renderer, frames, the time to the first present counted from the
// process's start (exec, as a player waits for it, library loading included), the longest
// interval between two presents, and the CPU and resident memory of the steady part (after
// the first second).
#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <time.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The game caps at 75 and waits out more than 1/(75 + 1) s a frame.
constexpr int kFramesPerSecond = 76;
// With BENCH_SPIN: sleep to half a millisecond before the deadline, then spin.
constexpr std::int64_t kSpinMarginNs = 500'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// Pixels changed each frame: enough that nothing could skip an unchanged upload.
constexpr int kChangedPixels = 64;
// Start-up (library loading, first present) is left out of the steady figures.
constexpr double kSteadyFromSeconds = 1.0;
// The frame's pixels start this far into their allocation. A buffer this large comes
// straight from mmap at the same offset in its page as the texture's own, and copying
// between two buffers at equal page offsets stalls on 4K aliasing (the copy's loads wait
// on its stores): the game's back buffer is shifted by a cache line for that reason
// (platform/back_buffer.h), so the floor is too, or it pays a cost no program need pay.
constexpr std::size_t kPixelShiftWords = 64 / sizeof(Uint32);

using Clock = std::chrono::steady_clock;

// Until the monotonic clock (steady_clock's) reads `deadlineNs`.
void SleepUntilNs(std::int64_t deadlineNs) {
  const timespec at{static_cast<time_t>(deadlineNs / kNsPerSecond),
                    static_cast<long>(deadlineNs % kNsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// Milliseconds since this process started (its exec; /proc/self/stat's start time, in clock
// ticks since boot), or a negative number where that cannot be read.
double MsSinceProcessStart() {
#if defined(__linux__)
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (f == nullptr) return -1;
  char buffer[1024];
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = '\0';
  // Field 22, counted after the command name's closing parenthesis (field 2).
  const char* p = std::strrchr(buffer, ')');
  if (p == nullptr) return -1;
  unsigned long long ticks = 0;
  for (int field = 2; field < 22 && p != nullptr; ++field) p = std::strchr(p + 1, ' ');
  if (p == nullptr || std::sscanf(p + 1, "%llu", &ticks) != 1) return -1;
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double nowMs = static_cast<double>(boot.tv_sec) * 1e3 + static_cast<double>(boot.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(ticks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
#else
  return -1;
#endif
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Resident set now, in kB (VmRSS from /proc/self/status).
long ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  }
  std::fclose(f);
  return kb;
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

int Fail(const char* what) {
  std::fprintf(stderr, "bench-bare-sdl-loop: %s: %s\n", what, SDL_GetError());
  SDL_Quit();
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  SDL_Rect target{0, 0, 0, 0};
  const bool fullScreen = argc > 3 && std::strcmp(argv[2], "--fullscreen") == 0 &&
                          std::sscanf(argv[3], "%d,%d,%d,%d", &target.x, &target.y, &target.w,
                                      &target.h) == 4;
  if (seconds <= 0 || (argc > 2 && !fullScreen)) {
    std::fprintf(stderr, "usage: %s [seconds] [--fullscreen X,Y,W,H]\n", argv[0]);
    return 2;
  }
  const std::int64_t startNs = NowNs();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("SDL_Init");
  SDL_Window* window = SDL_CreateWindow(
      "bench-bare-sdl-loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
      fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_SHOWN);
  if (window == nullptr) return Fail("SDL_CreateWindow");
  const bool surfaceOnly = !fullScreen && EnvSet("BENCH_WINDOW_SURFACE");
  SDL_Surface* surface = nullptr;
  if (surfaceOnly) {
    surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return Fail("SDL_GetWindowSurface");
  }
  SDL_Renderer* renderer = surfaceOnly ? nullptr : SDL_CreateRenderer(window, -1, 0);
  if (renderer != nullptr && EnvSet("BENCH_GL_THEN_SOFTWARE")) {
    SDL_DestroyRenderer(renderer);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr && !surfaceOnly) return Fail("SDL_CreateRenderer");
  SDL_RendererInfo info{};
  if (surfaceOnly) {
    info.name = "window-surface";
  } else {
    SDL_GetRendererInfo(renderer, &info);
  }
  SDL_Texture* texture = nullptr;
  if (!surfaceOnly) {
    // In the window's own format, so the software renderer's copy converts nothing.
    texture = SDL_CreateTexture(renderer, SDL_GetWindowPixelFormat(window),
                                SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (texture == nullptr) return Fail("SDL_CreateTexture");
    // An opaque picture: SDL would alpha-blend a texture of a format with alpha, work that
    // the least a paced loop can do does not include.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  }
  std::vector<SDL_Rect> changed(kChangedPixels);

  const bool spin = EnvSet("BENCH_SPIN");
#if defined(__linux__)
  // The game's pacer takes the same: its wakes do not slip by Linux's 50 us timer slack.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
  constexpr std::size_t kPixelCount = static_cast<std::size_t>(kWidth) * kHeight;
  std::vector<Uint32> storage(kPixelCount + kPixelShiftWords, 0xFF000000u);
  Uint32* const pixels = storage.data() + kPixelShiftWords;
  const std::int64_t intervalNs = 1'000'000'000 / kFramesPerSecond;
  const std::int64_t endNs = NowNs() + static_cast<std::int64_t>(seconds * 1e9);
  std::int64_t lastNs = NowNs();
  std::int64_t firstPresentNs = 0;
  double firstPresentFromExecMs = -1;
  std::int64_t steadyStartNs = 0;
  double steadyStartCpu = 0;
  long frames = 0;
  std::int64_t previousPresentNs = 0;
  std::int64_t longestNs = 0;
  bool quit = false;
  while (!quit && lastNs < endNs) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) quit = true;
    }
    for (int i = 0; i < kChangedPixels; ++i) {
      const std::size_t at = (static_cast<std::size_t>(frames) * 7919 + i * 104729) % kPixelCount;
      pixels[at] = 0xFF000000u | static_cast<Uint32>(frames * 2654435761u >> 8);
      if (surfaceOnly) {
        const int x = static_cast<int>(at % kWidth);
        const int y = static_cast<int>(at / kWidth);
        static_cast<Uint32*>(surface->pixels)[static_cast<std::size_t>(y) * (surface->pitch / 4) + x] = pixels[at];
        changed[static_cast<std::size_t>(i)] = SDL_Rect{x, y, 1, 1};
      }
    }
    if (surfaceOnly) {
      SDL_UpdateWindowSurfaceRects(window, changed.data(), kChangedPixels);
    } else {
      SDL_UpdateTexture(texture, nullptr, pixels, kWidth * 4);
      // In a window the picture covers it all; full screen has bars around it to clear.
      if (fullScreen) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
      }
      SDL_RenderCopy(renderer, texture, nullptr, fullScreen ? &target : nullptr);
      SDL_RenderPresent(renderer);
    }
    ++frames;
    const std::int64_t presentNs = NowNs();
    if (firstPresentNs == 0) {
      firstPresentNs = presentNs;
      firstPresentFromExecMs = MsSinceProcessStart();
    }
    if (previousPresentNs != 0) longestNs = std::max(longestNs, presentNs - previousPresentNs);
    previousPresentNs = presentNs;

    // Frames more than an interval apart, counted from the last wake, as the game's pacer.
    const std::int64_t due = lastNs + intervalNs + 1;
    const std::int64_t margin = spin ? kSpinMarginNs : 0;
    if (due - NowNs() > margin) SleepUntilNs(due - margin);
    std::int64_t now = NowNs();
    while (now < due) now = NowNs();
    lastNs = now;

    if (steadyStartNs == 0 && now - startNs >= static_cast<std::int64_t>(kSteadyFromSeconds * 1e9)) {
      steadyStartNs = now;
      steadyStartCpu = ProcessCpuSeconds();
    }
  }
  const std::int64_t stopNs = NowNs();
  const double steadyCpu =
      steadyStartNs != 0 ? (ProcessCpuSeconds() - steadyStartCpu) / ((stopNs - steadyStartNs) / 1e9) : 0;
  // The window's own pixel format: what a software renderer's picture is blitted into.
  // Where the process's start time cannot be read, the start of main() stands in for it.
  const double firstPresentMs =
      firstPresentFromExecMs >= 0 ? firstPresentFromExecMs : (firstPresentNs - startNs) / 1e6;
  std::printf("renderer=%s window_format=%s frames=%ld fps=%.1f first_present_ms=%.0f longest_ms=%.1f steady_cpu=%.1f%% rss_kb=%ld\n",
              info.name != nullptr ? info.name : "?",
              SDL_GetPixelFormatName(SDL_GetWindowPixelFormat(window)), frames,
              frames / ((stopNs - startNs) / 1e9), firstPresentMs,
              longestNs / 1e6, 100.0 * steadyCpu, ResidentKb());
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
