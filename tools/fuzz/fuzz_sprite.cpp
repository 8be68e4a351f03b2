// fuzz-sprite: any bytes as a BMP file image, registered on a 16-bit and a 32-bit screen,
// then drawn opaque and keyed where clipping matters and tested for collision against
// itself and a small figure. Besides sanitizer findings it aborts when the store breaks
// one of its promises: a failed registration leaves the number empty, the test gives the
// same answer in either order and agrees with a plain pixel-by-pixel reading of the rule,
// and an opaque draw at (0, 0) puts the image's pixels on the screen.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/back_buffer.h"
#include "platform/sprite_store.h"
#include "tests/support/bmp_wav_builders.h"

namespace {

constexpr int kFuzzed = 8;
constexpr int kSmall = 20;
constexpr int kFar = 100000;  // beyond the store's table
// Naive collision checks only for images this small: they cost width * height each.
constexpr std::int64_t kReferencePixels = 64 * 64;
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

void Check(bool ok) {
  if (!ok) std::abort();
}

std::uint32_t PixelOf(const SpriteStore::Sprite& s, std::int64_t x, std::int64_t y) {
  const std::uint8_t* p = s.pixels.data() + (y * s.width + x) * s.bytesPerPixel;
  std::uint32_t v = 0;
  std::memcpy(&v, p, static_cast<std::size_t>(s.bytesPerPixel));
  return v;
}

// The collision rule read literally: reject by rectangles, then look for one screen
// position where neither sprite has the key colour.
bool ReferenceCollide(const SpriteStore::Sprite& a, std::int64_t xa, std::int64_t ya,
                      const SpriteStore::Sprite& b, std::int64_t xb, std::int64_t yb) {
  if (xb > xa + a.width || xb + b.width < xa || yb + b.height < ya || yb > ya + a.height) {
    return false;
  }
  for (std::int64_t row = std::max(ya, yb); row < std::min(ya + a.height, yb + b.height); ++row) {
    for (std::int64_t col = std::max(xa, xb); col < std::min(xa + a.width, xb + b.width); ++col) {
      if (PixelOf(a, col - xa, row - ya) != 0 && PixelOf(b, col - xb, row - yb) != 0) return true;
    }
  }
  return false;
}

const qxtest::Bytes& SmallFigure() {
  // Holes between the legs: some overlaps are black on one side only.
  static const qxtest::Bytes bmp =
      qxtest::BmpFromPicture({"#.#", "###", ".#.", "#.#", "..."});
  return bmp;
}

void CheckCollide(const SpriteStore& store, int a, int xa, int ya, int b, int xb, int yb) {
  const int ab = store.SpritesCollide(a, xa, ya, b, xb, yb);
  const int ba = store.SpritesCollide(b, xb, yb, a, xa, ya);
  Check(ab == ba && (ab == 0 || ab == 1));
  const SpriteStore::Sprite* sa = store.Find(a);
  const SpriteStore::Sprite* sb = store.Find(b);
  if (sa == nullptr || sb == nullptr) {
    Check(ab == 0);
    return;
  }
  if (static_cast<std::int64_t>(sa->width) * sa->height <= kReferencePixels) {
    Check(ab == (ReferenceCollide(*sa, xa, ya, *sb, xb, yb) ? 1 : 0));
  }
}

void CheckOpaqueAtOrigin(const BackBuffer& screen, const SpriteStore::Sprite& s) {
  const int w = std::min(s.width, BackBuffer::kWidth);
  const int h = std::min(s.height, BackBuffer::kHeight);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* on = screen.pixels().data() + static_cast<std::size_t>(y) * screen.pitch;
    const std::uint8_t* in =
        s.pixels.data() + static_cast<std::size_t>(y) * s.width * s.bytesPerPixel;
    Check(std::memcmp(on, in, static_cast<std::size_t>(w) * s.bytesPerPixel) == 0);
  }
}

void Exercise(BackBuffer& screen, const std::uint8_t* data, std::size_t size) {
  SpriteStore store(screen);
  const qxtest::Bytes& small = SmallFigure();
  Check(store.RegisterSprite(kSmall, small.data(), small.size(), 0) != 0);
  // Registered over a good image: a failure must leave the number empty.
  Check(store.RegisterSprite(kFuzzed, small.data(), small.size(), 0) != 0);
  const int made = store.RegisterSprite(kFuzzed, data, size, 0);
  const SpriteStore::Sprite* s = store.Find(kFuzzed);
  Check((made != 0) == (s != nullptr));
  Check(store.RegisterSprite(kFar, data, size, 0) == made);

  const int w = s ? s->width : 1, h = s ? s->height : 1;
  if (s != nullptr) {
    Check(w > 0 && h > 0 && s->bytesPerPixel == screen.bytesPerPixel);
    Check(s->pixels.size() ==
          static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * s->bytesPerPixel);
  }
  constexpr int W = BackBuffer::kWidth, H = BackBuffer::kHeight;
  // Corners, one pixel in from each edge, just off each edge, and the extremes of int.
  const std::pair<int, int> places[] = {
      {0, 0},          {W - w, H - h},  {W - 1, H - 1},  {1 - w, 1 - h},  {W - 1, 1 - h},
      {1 - w, H - 1},  {-w, 0},         {W, 0},          {0, -h},         {0, H},
      {W / 2 - w / 2, H / 2 - h / 2},   {kMin, kMin},    {kMax, kMax},    {kMin, 0},
      {0, kMax},       {-w / 2, -h / 2}};
  for (const auto& [x, y] : places) {
    store.DrawSpriteOpaque(kFuzzed, x, y);
    store.DrawSpriteKeyed(kFuzzed, x, y);
  }
  store.DrawSpriteKeyed(kFar, 3, 3);
  if (s != nullptr && screen.active) {
    store.DrawSpriteOpaque(kFuzzed, 0, 0);
    CheckOpaqueAtOrigin(screen, *s);
  }

  const std::pair<int, int> offsets[] = {{0, 0},      {1, 1},       {w - 1, h - 1}, {w, 0},
                                         {0, h},      {-w, -h},     {w / 2, -1},    {-2, h / 2},
                                         {kMax, kMax}, {kMin, kMin}, {kMax, kMin}};
  for (const auto& [dx, dy] : offsets) {
    CheckCollide(store, kFuzzed, 0, 0, kFuzzed, dx, dy);
    CheckCollide(store, kFuzzed, 10, 20, kSmall, dx, dy);
    CheckCollide(store, kSmall, -5, -5, kFuzzed, dx, dy);
  }
  CheckCollide(store, kFuzzed, 0, 0, kFar, 1, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Screens made once: clearing 1.2 MB for every input would dominate the run.
  static BackBuffer screen16(16);
  static BackBuffer screen32(32);
  Exercise(screen16, data, size);
  Exercise(screen32, data, size);
  // An inactive screen takes registrations but draws nothing.
  screen16.active = false;
  Exercise(screen16, data, size);
  screen16.active = true;
  return 0;
}
