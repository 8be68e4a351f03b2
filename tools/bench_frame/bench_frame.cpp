// bench-frame: what one whole frame of a busy scene costs (a full formation, 30 bombs, the
// bonus ship, a shot in flight, the cannon and the texts), at 16 and 32 bits, beside the
// floor: clearing the back buffer and copying as many pixels as the frame draws.
// Usage: bench-frame [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/frame_loop.h"
#include "game/phases.h"
#include "platform/kit/baked_text.h"
#include "tools/sim/scenario_runner.h"

namespace {

constexpr double kFrameBudgetMicros = 13200.0;  // one frame at 75 Hz, about
constexpr double kGoalShareOfBudget = 0.02;
constexpr double kGoalTimesFloor = 2.0;
constexpr int kBombs = 30;
constexpr int kSpriteRow = 50;  // the floor copies in rows as wide as an invader

using Clock = std::chrono::steady_clock;

struct Scene {
  std::vector<Invader> invaders;
  std::vector<Bomb> bombs;
};

// Puts the scene back as it was, so every timed frame does the same work. Nothing in it
// collides: the shot flies left of the formation, the bombs fall clear of the cannon.
void Restore(GameState& g, const Scene& scene) {
  auto inv = scene.invaders.begin();
  for (Invader& i : g.invaders) i = *inv++;
  auto bomb = scene.bombs.begin();
  for (Bomb& b : g.bombs) b = *bomb++;
  g.gameOver = 0;
  g.marchDir = 1;
  g.dropPending = 0;
  g.shotActive = 1;
  g.shotX = 20;
  g.shotY = 300;
  g.shipActive = 1;
  g.shipX = 300;
}

Scene BuildScene(ScenarioRunner& runner) {
  GameState& g = runner.State();
  std::ostringstream ignored;
  for (int i = 0; i < kBombs; ++i) {
    // Two slanting lines of bombs either side of the cannon, from y 310 to 400.
    runner.Execute("bomb " + std::to_string(i % 2 ? 100 + i * 3 : 420 + i * 3) + " " +
                       std::to_string(310 + i * 3),
                   ignored);
  }
  Scene scene;
  for (const Invader& i : g.invaders) scene.invaders.push_back(i);
  for (const Bomb& b : g.bombs) scene.bombs.push_back(b);
  return scene;
}

// Pixels one frame writes: every sprite's part on the screen, and the text's ink.
long PixelsDrawn(ScenarioRunner& runner) {
  Services& s = runner.GameServices();
  long pixels = 0;
  for (const DrawCall& d : runner.Trace().draws) {
    if (d.kind == DrawCall::Kind::Text) continue;
    const SpriteStore::Sprite* sprite = s.sprites.Find(d.sprite);
    if (!sprite) continue;
    const int w = std::min(d.x + sprite->width, BackBuffer::kWidth) - std::max(d.x, 0);
    const int h = std::min(d.y + sprite->height, BackBuffer::kHeight) - std::max(d.y, 0);
    if (w > 0 && h > 0) pixels += static_cast<long>(w) * h;
  }
  // The panel alone, on a cleared screen: its lit pixels are the text's.
  GameState& g = runner.State();
  DrawScorePanel(g, s);
  for (int y = 0; y < BackBuffer::kHeight; ++y)
    for (int x = 0; x < BackBuffer::kWidth; ++x) pixels += s.screen.PixelAt(x, y) != 0;
  return pixels;
}

// Median of several batches, in microseconds per call.
template <typename Work>
double Measure(Work&& work, int batches, int perBatch) {
  for (int i = 0; i < perBatch; ++i) work();  // warm caches and the text cache
  std::vector<double> micros;
  for (int b = 0; b < batches; ++b) {
    const auto start = Clock::now();
    for (int i = 0; i < perBatch; ++i) work();
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                     perBatch);
  }
  std::sort(micros.begin(), micros.end());
  return micros[micros.size() / 2];
}

struct Result {
  double frame;
  double floor;
  long pixels;
};

Result Bench(int depth, TextPainter& text, int batches, int perBatch) {
  ScenarioRunner runner(text);
  std::ostringstream ignored;
  runner.Execute("depth " + std::to_string(depth), ignored);
  runner.Execute("rng never", ignored);
  GameState& g = runner.State();
  Services& s = runner.GameServices();
  const Scene scene = BuildScene(runner);
  Restore(g, scene);
  runner.RunFrames(1);
  const long pixels = PixelsDrawn(runner);

  Result r{};
  r.pixels = pixels;
  r.frame = Measure(
      [&] {
        Restore(g, scene);
        runner.RunFrames(1);
      },
      batches, perBatch);

  // The floor: the clear, then the frame's pixel count copied row by row from a source
  // image into the back buffer.
  const int bpp = s.screen.bytesPerPixel;
  std::vector<std::uint8_t> source(static_cast<std::size_t>(kSpriteRow) * bpp * 40, 0x5A);
  r.floor = Measure(
      [&] {
        s.screen.Fill(0);
        long left = pixels;
        int row = 0;
        while (left > 0) {
          const int n = static_cast<int>(std::min<long>(left, kSpriteRow));
          const int y = row % BackBuffer::kHeight;
          const int x = (row / BackBuffer::kHeight * kSpriteRow) % (BackBuffer::kWidth - kSpriteRow);
          std::memcpy(s.screen.DrawRows(y, y + 1) + static_cast<std::size_t>(x) * bpp,
                      source.data() + static_cast<std::size_t>(row % 40) * kSpriteRow * bpp,
                      static_cast<std::size_t>(n) * bpp);
          left -= n;
          ++row;
        }
      },
      batches, perBatch);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int batches = quick ? 3 : 31;
  const int perBatch = quick ? 20 : 2000;
  auto text = MakeGameTextPainter();
  std::printf("%-6s %12s %12s %10s %12s %14s  %s\n", "depth", "frame (us)", "floor (us)",
              "pixels", "x floor", "% of 13.2 ms", "goal (<2%, <2x floor)");
  bool met = true;
  for (const int depth : {16, 32}) {
    const Result r = Bench(depth, *text, batches, perBatch);
    const double share = r.frame / kFrameBudgetMicros;
    const double times = r.frame / r.floor;
    const bool ok = share < kGoalShareOfBudget && times < kGoalTimesFloor;
    met = met && ok;
    std::printf("%-6d %12.2f %12.2f %10ld %12.2f %13.3f%%  %s\n", depth, r.frame, r.floor,
                r.pixels, times, share * 100.0, ok ? "met" : "NOT met");
  }
  // Figures only: machines are too noisy to fail a build on them.
  std::printf("%s\n", met ? "goal met at both depths" : "goal not met");
  return 0;
}
