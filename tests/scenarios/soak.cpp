// Soak: many frames of the real game with keys pressed and released at random and seeded
// random draws, checking after every frame that the state stays within its ranges.
// Usage: qx_soak [FRAMES [SEED]]   (default 1000000 frames, seed 1). Exit 0 when all held.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/keyboard.h"
#include "platform/kit/baked_text.h"
#include "tools/sim/scenario_runner.h"

namespace {

// Escape is left out: its release would end the loop.
constexpr int kSoakKeys[] = {keys::kLeft, keys::kRight, keys::kSpace, keys::kS};
// Per frame: the chance that one of the keys changes, and that the keyboard becomes
// unreadable or readable again (the window losing or regaining the foreground).
constexpr double kKeyChangeChance = 0.05;
constexpr double kFocusChangeChance = 0.0005;
// Bombs pile up during a long game over; far above this something is leaking records.
constexpr std::size_t kMaxBombs = 100000;

struct Counts {
  long gameOvers = 0;
  long waves = 0;
  long restarts = 0;
  long ships = 0;
  std::int32_t bestScore = 0;
};

// Empty when the state is sound.
// `scoreBefore` is the score after the previous frame, which this frame's panel step has
// raised the best score to.
std::string Broken(const GameState& g, std::int32_t scoreBefore) {
  auto in = [](std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; };
  if (!in(g.playerX, 10, 570)) return "playerX " + std::to_string(g.playerX);
  if (g.playerY != 420) return "playerY " + std::to_string(g.playerY);
  if (!in(g.shotActive, 0, 1) || !in(g.gameOver, 0, 1)) return "flag out of range";
  if (g.shotActive != 0 && !in(g.shotY, 8, 416)) return "shotY " + std::to_string(g.shotY);
  if (!in(g.kills, 0, 49)) return "kills " + std::to_string(g.kills);
  if (!in(g.marchDir, -1, 1)) return "marchDir " + std::to_string(g.marchDir);
  // A speed-up may leave a counter above its new delay for a frame; never above the first.
  if (!in(g.marchTick, 0, 4) || !in(g.animTick, 0, 20)) return "counter";
  if (!in(g.invaderFrame, 0, 1) || !in(g.shipFrame, 0, 2)) return "animation frame";
  if (g.shipActive != 0 && !in(g.shipX, -80, 638)) return "shipX " + std::to_string(g.shipX);
  if (g.score < 0 || g.hiScore < scoreBefore) return "score " + std::to_string(g.score);
  if (g.invaders.Size() != 50) return "invaders " + std::to_string(g.invaders.Size());
  long dead = 0;
  for (const Invader& inv : g.invaders) dead += inv.dead;
  if (g.gameOver == 0 && dead != g.kills) return "dead invaders do not match kills";
  if (g.bombs.Size() > kMaxBombs) return "bombs " + std::to_string(g.bombs.Size());
  if (g.gameOver == 0) {
    for (const Bomb& b : g.bombs) {
      if (b.y > 470) return "a bomb below the removal line";
    }
  }
  if (g.done != kDoneNotYet) return "done " + std::to_string(g.done);
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::atol(argv[1]) : 1000000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 1u;
  auto text = MakeGameTextPainter();
  ScenarioRunner runner(*text);
  runner.GameServices().random.Seed(seed);
  std::mt19937 keys(seed);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kSoakKeys)) - 1);
  bool down[std::size(kSoakKeys)] = {};
  bool readable = true;

  const GameState& g = runner.State();
  Counts counts;
  const auto start = std::chrono::steady_clock::now();
  for (long frame = 1; frame <= frames; ++frame) {
    if (chance(keys) < kKeyChangeChance) {
      const int k = pick(keys);
      down[k] = !down[k];
      runner.SetKey(kSoakKeys[k], down[k]);
    }
    if (chance(keys) < kFocusChangeChance) {
      readable = !readable;
      runner.Devices().SetKeyboardReadable(readable);
    }
    const std::int32_t killsBefore = g.kills, overBefore = g.gameOver, shipBefore = g.shipActive;
    const std::int32_t scoreBefore = g.score;
    runner.RunFrames(1);
    if (const std::string what = Broken(g, scoreBefore); !what.empty()) {
      std::fprintf(stderr, "soak: frame %ld (seed %u): %s\n", frame, seed, what.c_str());
      return 1;
    }
    counts.gameOvers += overBefore == 0 && g.gameOver != 0;
    counts.restarts += overBefore != 0 && g.gameOver == 0 && g.score == 0;
    counts.waves += killsBefore == 49 && g.kills == 0 && g.score > scoreBefore;
    counts.ships += shipBefore == 0 && g.shipActive != 0;
    if (g.score > counts.bestScore) counts.bestScore = g.score;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "soak: %ld frames (seed %u) in %.1f s, %.1f us a frame: %ld game overs, %ld restarts, "
      "%ld waves cleared, %ld ships, best score %d\n",
      frames, seed, seconds, frames > 0 ? seconds * 1e6 / static_cast<double>(frames) : 0.0,
      counts.gameOvers, counts.restarts, counts.waves, counts.ships, counts.bestScore);
  return 0;
}
