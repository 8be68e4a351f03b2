// bench-frame: what one whole frame of a busy scene costs (a full formation, 30 bombs, the
// bonus ship, a shot in flight, the cannon and the texts), at 16 and 32 bits, beside the
// floor: clearing the back buffer and copying as many pixels as the frame draws. After
// Google Benchmark's table it prints each depth's frame against the floor and the budget.
// Usage: bench-frame [Google Benchmark's flags, e.g. --benchmark_min_time=0.05]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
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

TextPainter* gText = nullptr;  // made once in main: baking the glyphs is not the frame's cost

// The busy scene at one depth, ready to run frames.
struct Bench {
  ScenarioRunner runner;
  Scene scene;
  long pixels = 0;

  explicit Bench(int depth) : runner(*gText) {
    std::ostringstream ignored;
    runner.Execute("depth " + std::to_string(depth), ignored);
    runner.Execute("rng never", ignored);
    scene = BuildScene(runner);
    Restore(runner.State(), scene);
    runner.RunFrames(1);
    pixels = PixelsDrawn(runner);
  }
  void Frame() {
    Restore(runner.State(), scene);
    runner.RunFrames(1);
  }
};

void BM_Frame(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  bench.Frame();  // warms the caches and the text cache
  for (auto _ : state) {
    bench.Frame();
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(bench.pixels);
  state.SetItemsProcessed(state.iterations() * bench.pixels);
}
BENCHMARK(BM_Frame)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// The floor: the clear, then the frame's pixel count copied row by row from a source
// image into the back buffer.
void BM_Floor(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  BackBuffer& screen = bench.runner.GameServices().screen;
  const int bpp = screen.bytesPerPixel;
  std::vector<std::uint8_t> source(static_cast<std::size_t>(kSpriteRow) * bpp * 40, 0x5A);
  for (auto _ : state) {
    screen.Fill(0);
    long left = bench.pixels;
    int row = 0;
    while (left > 0) {
      const int n = static_cast<int>(std::min<long>(left, kSpriteRow));
      const int y = row % BackBuffer::kHeight;
      const int x = (row / BackBuffer::kHeight * kSpriteRow) % (BackBuffer::kWidth - kSpriteRow);
      std::memcpy(screen.DrawRows(y, y + 1) + static_cast<std::size_t>(x) * bpp,
                  source.data() + static_cast<std::size_t>(row % 40) * kSpriteRow * bpp,
                  static_cast<std::size_t>(n) * bpp);
      left -= n;
      ++row;
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(bench.pixels);
  state.SetItemsProcessed(state.iterations() * bench.pixels);
}
BENCHMARK(BM_Floor)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// Google Benchmark's own table, then each depth's frame set against its floor and the
// frame budget, which no single benchmark can show.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  // No colour: the table goes to logs and pipes as often as to a terminal.
  GoalReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // With --benchmark_repetitions the median comes after the repetitions and is kept.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if ((r.run_type != Run::RT_Iteration && !median) || r.error_occurred || r.iterations == 0)
        continue;
      Figures& f = byDepth_[std::stoi(r.run_name.args)];
      const double micros = r.real_accumulated_time * 1e6 / static_cast<double>(r.iterations);
      (r.run_name.function_name == "BM_Frame" ? f.frame : f.floor) = micros;
      const auto pixels = r.counters.find("pixels");
      if (pixels != r.counters.end()) f.pixels = static_cast<long>(pixels->second.value);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-6s %12s %12s %10s %12s %14s  %s\n", "depth", "frame (us)", "floor (us)",
                "pixels", "x floor", "% of 13.2 ms", "goal (<2%, <2x floor)");
    bool met = true;
    for (const auto& [depth, f] : byDepth_) {
      if (f.frame <= 0 || f.floor <= 0) continue;  // one of the pair filtered out
      const double share = f.frame / kFrameBudgetMicros;
      const double times = f.frame / f.floor;
      const bool ok = share < kGoalShareOfBudget && times < kGoalTimesFloor;
      met = met && ok;
      std::printf("%-6d %12.2f %12.2f %10ld %12.2f %13.3f%%  %s\n", depth, f.frame, f.floor,
                  f.pixels, times, share * 100.0, ok ? "met" : "NOT met");
    }
    // Figures only: machines are too noisy to fail a build on them.
    std::printf("%s\n", met ? "goal met at every depth run" : "goal not met");
  }

 private:
  struct Figures {
    double frame = 0;
    double floor = 0;
    long pixels = 0;
  };
  std::map<int, Figures> byDepth_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  auto text = MakeGameTextPainter();
  gText = text.get();
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
