// Drawing, collision and mixing costs of the sprite and sound stores, on the sizes the
// game uses: 50x40 invaders, the 325x50 banner, 61x39 cannon, 8x14 bombs, 3x14 shot.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/back_buffer.h"
#include "platform/sound_store.h"
#include "platform/sprite_store.h"
#include "tests/support/bmp_wav_builders.h"

namespace {

using qxtest::Bytes;
using qxtest::Rgb;

enum Sprite { kCannon = 8, kBanner = 10, kShip = 11, kInvader = 14, kBlack = 15, kShot = 20, kBomb = 21 };

constexpr Rgb kGreen = qxtest::kMainGreen;

Bytes Picture(int w, int h, const std::function<bool(int, int)>& solid, Rgb colour = kGreen) {
  std::vector<Rgb> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px.push_back(solid(x, y) ? colour : qxtest::kBlack);
  }
  return qxtest::MakeBmp(w, h, px);
}

// Roughly the game's shapes: about as much black around and inside them.
struct Scene {
  BackBuffer screen;
  SpriteStore store{screen};

  explicit Scene(int depth) : screen(depth) {
    Add(kInvader, Picture(50, 40, [](int x, int y) {
          const bool head = y >= 4 && y < 12 && x >= 25 - (y - 2) && x < 25 + (y - 2);
          const bool body = y >= 12 && y < 24 && x >= 4 && x < 46 && !(y >= 14 && y < 16 && (x % 12) < 6);
          const bool legs = y >= 24 && y < 36 && ((x >= 8 && x < 14) || (x >= 36 && x < 42));
          return head || body || legs;
        }));
    Add(kBanner, Picture(325, 50, [](int x, int y) { return (x + y) % 7 != 0; }));
    Add(kCannon, Picture(61, 39, [](int x, int y) { return x >= 6 && x < 56 && y >= 8 && y < 34; }));
    Add(kShip, Picture(80, 40, [](int x, int y) {
          const int dx = x - 40, dy = y - 20;
          return dx * dx * 9 + dy * dy * 36 < 37 * 37 * 9;
        }));
    Add(kBomb, Picture(8, 14, [](int x, int y) { return (x + y / 2) % 8 < 3; }, Rgb{0, 255, 165}));
    Add(kShot, qxtest::SolidBmp(3, 14, kGreen));
    Add(kBlack, qxtest::SolidBmp(50, 40, qxtest::kBlack));
  }
  void Add(int number, const Bytes& bmp) {
    if (!store.RegisterSprite(number, bmp.data(), bmp.size(), 0)) std::abort();
  }
};

void Draw(benchmark::State& state, int number, bool keyed) {
  Scene scene(static_cast<int>(state.range(0)));
  const SpriteStore::Sprite* s = scene.store.Find(number);
  int x = 0;
  for (auto _ : state) {
    if (keyed) {
      scene.store.DrawSpriteKeyed(number, 100 + (x & 7), 200);
    } else {
      scene.store.DrawSpriteOpaque(number, 100 + (x & 7), 200);
    }
    ++x;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s->width * s->height);
}

void BM_InvaderOpaque(benchmark::State& state) { Draw(state, kInvader, false); }
void BM_InvaderKeyed(benchmark::State& state) { Draw(state, kInvader, true); }
void BM_BannerOpaque(benchmark::State& state) { Draw(state, kBanner, false); }
void BM_BannerKeyed(benchmark::State& state) { Draw(state, kBanner, true); }
BENCHMARK(BM_InvaderOpaque)->Arg(16)->Arg(32);
BENCHMARK(BM_InvaderKeyed)->Arg(16)->Arg(32);
BENCHMARK(BM_BannerOpaque)->Arg(16)->Arg(32);
BENCHMARK(BM_BannerKeyed)->Arg(16)->Arg(32);

// One frame's sprite work: clear, ship, 50 invaders, 30 bombs, cannon and shot.
// A busy frame's sprites: the ship, a full formation, 30 bombs, the cannon and a shot.
void DrawBusyScene(Scene& scene) {
  scene.store.DrawSpriteKeyed(kShip, 300, 20);
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 10; ++col) scene.store.DrawSpriteOpaque(kInvader, 20 + col * 60, 80 + row * 50);
  }
  for (int b = 0; b < 30; ++b) scene.store.DrawSpriteKeyed(kBomb, 15 + b * 20, 100 + (b * 37) % 350);
  scene.store.DrawSpriteOpaque(kCannon, 300, 420);
  scene.store.DrawSpriteOpaque(kShot, 329, 300);
}

void BM_FullFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.screen.Fill(0);
    DrawBusyScene(scene);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullFrame)->Arg(16)->Arg(32);

// The same frame without the clear, to see the sprites' share.
void BM_FullFrameSpritesOnly(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DrawBusyScene(scene);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullFrameSpritesOnly)->Arg(16)->Arg(32);

void Collide(benchmark::State& state, int a, int xa, int ya, int b, int xb, int yb, int want) {
  Scene scene(16);
  if (scene.store.SpritesCollide(a, xa, ya, b, xb, yb) != want) {
    state.SkipWithError("unexpected collision result");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.store.SpritesCollide(a, xa, ya, b, xb, yb));
  }
}

void BM_CollideRectReject(benchmark::State& state) { Collide(state, kInvader, 100, 100, kCannon, 300, 420, 0); }
// The shot reaching into the invader's body from below: its first overlap row hits.
void BM_CollideHitEarly(benchmark::State& state) { Collide(state, kShot, 124, 120, kInvader, 100, 100, 1); }
// The cannon wholly under a black 50x40 image: every overlap pixel read, no hit.
void BM_CollideFullScanMiss(benchmark::State& state) { Collide(state, kCannon, 100, 100, kBlack, 105, 100, 0); }
// A frame's worth of tests: 50 invaders against cannon and shot, 30 bombs against cannon.
void BM_CollideFrame(benchmark::State& state) {
  Scene scene(16);
  for (auto _ : state) {
    int hits = 0;
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 10; ++col) {
        hits += scene.store.SpritesCollide(kInvader, 20 + col * 60, 80 + row * 50, kCannon, 300, 420);
        hits += scene.store.SpritesCollide(kInvader, 20 + col * 60, 80 + row * 50, kShot, 329, 300);
      }
    }
    for (int b = 0; b < 30; ++b) hits += scene.store.SpritesCollide(kBomb, 15 + b * 20, 100 + (b * 37) % 350, kCannon, 300, 420);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_CollideRectReject);
BENCHMARK(BM_CollideHitEarly);
BENCHMARK(BM_CollideFullScanMiss);
BENCHMARK(BM_CollideFrame);

// 512 stereo frames at 44100 Hz with four 8-bit 11025 Hz voices playing (a march loop,
// fire, invader hit, ship), as the audio callback does it.
void BM_Mix512FourVoices(benchmark::State& state) {
  SoundStore store;
  const int lengths[] = {1098, 4080, 6334, 25805};
  for (int i = 0; i < 4; ++i) {
    Bytes samples(static_cast<std::size_t>(lengths[i]));
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::uint8_t>(k * (i + 3));
    const Bytes wav = qxtest::MakeWav(samples);
    store.RegisterSound(i + 1, wav.data(), wav.size());
    store.StartSound(i + 1, 1);
  }
  std::vector<std::int16_t> out(512 * 2);
  for (auto _ : state) {
    store.Mix(out.data(), 512, 2, 44100);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_Mix512FourVoices);

}  // namespace

BENCHMARK_MAIN();
