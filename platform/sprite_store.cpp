// Sprites from BMP images in memory: opaque and keyed drawing, clipped, and the pixel
// collision test.
#include "platform/sprite_store.h"

#include <algorithm>
#include <cstring>

#include "platform/back_buffer.h"
#include "platform/little_endian.h"

namespace {
// BMP file header and information header fields that registration reads.
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kBitsAt = 28;
constexpr std::size_t kCompressionAt = 30;
// Compression is the highest field read, so a single test for 34 bytes (30 + 4) covers every
// header read in DecodeBmp.
constexpr std::size_t kHeaderBytesRead = kCompressionAt + 4;
constexpr int kOnlyBitsPerPixel = 24;

// Width and height are signed: stored bytes F6 FF FF FF give -10, which DecodeBmp takes as ten
// rows stored top-down.
std::int32_t S32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(ReadLittleEndian32(p));
}

bool ScreenTakesSprites(const BackBuffer& screen) {
  // 24-bit images suit 16, 24 and 32-bit displays; an 8-bit (palette) display takes none.
  const bool depthOk = screen.depth == 16 || screen.depth == 24 || screen.depth == 32;
  // Depth alone does not settle the layout. DecodeBmp writes only 2-byte or 4-byte pixels, so a
  // 24-bit display packed in 3 bytes is refused.
  return depthOk && (screen.bytesPerPixel == 2 || screen.bytesPerPixel == 4);
}

// Draw writes through raw pointers and relies on this: a row must hold the full width and the
// buffer every row, or the clipped copy could still run past the end.
bool ScreenIsWhole(const BackBuffer& screen) {
  return screen.pitch >= BackBuffer::kWidth * screen.bytesPerPixel &&
         screen.pixels().size() >=
             static_cast<std::size_t>(screen.pitch) * BackBuffer::kHeight;
}

// Keyed copy of one row, 16 bytes at a time: a lane mask of the non-key pixels picks
// sprite or screen, so the mostly-black rows of a figure cost no branch mispredictions.
template <typename T>
void KeyedRow(std::uint8_t* dst, const std::uint8_t* src, std::int64_t n) {
  // Eight lanes for 2-byte pixels, four for 4-byte ones. Loads and stores go through memcpy
  // because a clipped row may start at an address that is not a multiple of 16.
  typedef T Lanes __attribute__((vector_size(16)));
  constexpr std::int64_t kLanes = 16 / sizeof(T);
  std::int64_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    Lanes v, d;
    std::memcpy(&v, src + i * sizeof(T), 16);
    std::memcpy(&d, dst + i * sizeof(T), 16);
    // The comparison sets every bit of a lane that is not 0 and clears the others, so lanes {0, 5}
    // give the mask {0, all ones}: the first keeps the screen, the second takes the sprite.
    const Lanes keep = reinterpret_cast<Lanes>(v != 0);
    d = (v & keep) | (d & ~keep);
    std::memcpy(dst + i * sizeof(T), &d, 16);
  }
  // The pixels left over from the last full block: with 21 two-byte pixels the loop above does 16
  // and this one 5. A full block here would write beyond the clipped row.
  for (; i < n; ++i) {
    T v;
    std::memcpy(&v, src + i * sizeof(T), sizeof(T));
    if (v != 0) std::memcpy(dst + i * sizeof(T), &v, sizeof(T));
  }
}

// The overlap [c0, c1) by [r0, r1) is in the same coordinates as the two positions and must lie
// inside both sprites, as nothing is checked here. Two pixel types are needed because each sprite
// keeps the format it was registered in.
template <typename TA, typename TB>
bool SolidOverlap(const SpriteStore::Sprite& a, std::int64_t xa, std::int64_t ya,
                  const SpriteStore::Sprite& b, std::int64_t xb, std::int64_t yb,
                  std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1) {
  const TA* pa = reinterpret_cast<const TA*>(a.pixels.data());
  const TB* pb = reinterpret_cast<const TB*>(b.pixels.data());
  const std::int64_t n = c1 - c0;
  for (std::int64_t row = r0; row < r1; ++row) {
    // Subtracting the sprite's position turns shared coordinates into its own: with xa = 100 and
    // c0 = 108, reading starts at its column 8.
    const TA* ra = pa + (row - ya) * a.width + (c0 - xa);
    const TB* rb = pb + (row - yb) * b.width + (c0 - xb);
    for (std::int64_t i = 0; i < n; ++i) {
      if (ra[i] != 0 && rb[i] != 0) return true;
    }
  }
  return false;
}
}  // namespace

// Checks everything before touching `out`, so a refused image leaves it unchanged. Pixels come out
// top row first, without padding, in the screen's pixel size.
bool SpriteStore::DecodeBmp(const std::uint8_t* image, std::size_t size, int bytesPerPixel,
                            Sprite& out) {
  if (image == nullptr || size < kHeaderBytesRead) return false;
  if (image[0] != 'B' || image[1] != 'M') return false;
  if (ReadLittleEndian32(image + kCompressionAt) != 0) return false;
  const std::uint64_t pixelOffset = ReadLittleEndian32(image + kPixelOffsetAt);
  const std::int64_t width = S32(image + kWidthAt);
  const std::int64_t storedHeight = S32(image + kHeightAt);
  if (ReadLittleEndian16(image + kBitsAt) != kOnlyBitsPerPixel) return false;
  if (bytesPerPixel != 2 && bytesPerPixel != 4) return false;
  // A negative height is a top-down image: the first stored row is the top one.
  const bool topDown = storedHeight < 0;
  const std::int64_t height = topDown ? -storedHeight : storedHeight;
  if (width <= 0 || height <= 0) return false;

  // Rows padded to 4 bytes; the last row's padding need not be there, it is never read.
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 3;
  const std::uint64_t stride = (rowBytes + 3) & ~std::uint64_t{3};
  if (pixelOffset > size) return false;
  const std::uint64_t available = size - pixelOffset;
  if (rowBytes > available) return false;
  // Dividing avoids a product that could overflow. Width 5 gives 15 bytes a row and a stride of
  // 16, so three rows need 2 * 16 + 15 = 47 bytes: with 47 available the quotient is 2 and passes,
  // with 46 it is 1 and fails.
  if (static_cast<std::uint64_t>(height - 1) > (available - rowBytes) / stride) return false;

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.bytesPerPixel = bytesPerPixel;
  out.pixels.assign(static_cast<std::size_t>(width * height * bytesPerPixel), 0);
  for (std::int64_t row = 0; row < height; ++row) {
    // Bottom-up images are flipped here: of three rows, the top one is stored row 2.
    const std::int64_t stored = topDown ? row : height - 1 - row;
    const std::uint8_t* src = image + pixelOffset + static_cast<std::uint64_t>(stored) * stride;
    std::uint8_t* dst = out.pixels.data() + row * width * bytesPerPixel;
    if (bytesPerPixel == 2) {
      for (std::int64_t x = 0; x < width; ++x, src += 3, dst += 2) {
        // The file stores blue, green, red, hence the reversed indexes.
        const std::uint16_t v = PackRgb565(src[2], src[1], src[0]);
        std::memcpy(dst, &v, 2);
      }
    } else {
      // B, G, R copied unchanged, the fourth byte left 0, so black stays value 0.
      for (std::int64_t x = 0; x < width; ++x, src += 3, dst += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
      }
    }
  }
  return true;
}

// Low numbers index a vector, others a map, so one huge number does not grow the table. Growing
// the table can move its sprites, so a returned pointer must not be kept across a later creation.
SpriteStore::Sprite* SpriteStore::Slot(int number, bool create) {
  if (number < 0) return nullptr;
  if (number < kTableNumbers) {
    const auto i = static_cast<std::size_t>(number);
    if (i >= table_.size()) {
      if (!create) return nullptr;
      table_.resize(i + 1);
    }
    return &table_[i];
  }
  if (create) return &far_[number];
  auto it = far_.find(number);
  return it == far_.end() ? nullptr : &it->second;
}

const SpriteStore::Sprite* SpriteStore::Find(int number) const {
  if (number < 0) return nullptr;
  if (number < kTableNumbers) {
    const auto i = static_cast<std::size_t>(number);
    // Growing the table leaves blank entries in between, and clearing a number leaves one too; a
    // width of 0 marks them as empty. The map needs no such test, since its entries are erased and
    // only made after a successful decode.
    return i < table_.size() && table_[i].width > 0 ? &table_[i] : nullptr;
  }
  auto it = far_.find(number);
  return it == far_.end() ? nullptr : &it->second;
}

int SpriteStore::RegisterSprite(int number, const std::uint8_t* image, std::size_t size,
                                int /*kind: every kind is the ordinary drawable image*/) {
  if (number < 0) return 0;
  // The old image goes first: a failed registration leaves the number empty.
  if (number < kTableNumbers) {
    if (Sprite* old = Slot(number, false)) *old = Sprite{};
  } else {
    far_.erase(number);
  }
  if (!ScreenTakesSprites(*screen_)) return 0;
  Sprite made;
  if (!DecodeBmp(image, size, screen_->bytesPerPixel, made)) return 0;
  *Slot(number, true) = std::move(made);
  return 1;
}

template <bool kKeyed>
void SpriteStore::Draw(int number, int x, int y) {
  BackBuffer& screen = *screen_;
  if (!screen.active) return;
  const Sprite* s = Find(number);
  if (s == nullptr) return;
  // An image converted for another screen format cannot be drawn on this one.
  if (s->bytesPerPixel != screen.bytesPerPixel || !ScreenIsWhole(screen)) return;

  const std::int64_t w = s->width, h = s->height;
  const std::int64_t W = BackBuffer::kWidth, H = BackBuffer::kHeight;
  // Past this test at least one pixel is visible, so the ranges below are not empty, and x and y
  // are far enough from the lowest int to be negated.
  if (x >= W || y >= H || x <= -w || y <= -h) return;
  // Clipping in sprite columns: a sprite 32 wide at x = -10 starts at its column 10, and its 22
  // remaining columns land from screen column 0.
  const std::int64_t c0 = std::max<std::int64_t>(0, -x);
  const std::int64_t c1 = std::min<std::int64_t>(w, W - x);
  const std::int64_t r0 = std::max<std::int64_t>(0, -y);
  const std::int64_t r1 = std::min<std::int64_t>(h, H - y);
  const std::int64_t bpp = s->bytesPerPixel;
  const std::int64_t n = c1 - c0;

  std::uint8_t* dst = screen.DrawRows(static_cast<long>(y + r0), static_cast<long>(y + r1)) +
                      std::max<std::int64_t>(x, 0) * bpp;
  const std::uint8_t* src = s->pixels.data() + (r0 * w + c0) * bpp;
  const std::int64_t srcPitch = w * bpp;
  for (std::int64_t row = r0; row < r1; ++row, dst += screen.pitch, src += srcPitch) {
    if constexpr (kKeyed) {
      if (bpp == 2) {
        KeyedRow<std::uint16_t>(dst, src, n);
      } else {
        KeyedRow<std::uint32_t>(dst, src, n);
      }
    } else {
      std::memcpy(dst, src, static_cast<std::size_t>(n * bpp));
    }
  }
}

void SpriteStore::DrawSpriteOpaque(int number, int x, int y) { Draw<false>(number, x, y); }

void SpriteStore::DrawSpriteKeyed(int number, int x, int y) { Draw<true>(number, x, y); }

// Positions are widened to 64 bits so that adding a size cannot overflow. The screen plays no
// part, so sprites outside it can collide. With a 10 wide at 0, b at 8 shares columns 8 and 9,
// while b at 10 gives the empty range 10 to 10 and no hit.
int SpriteStore::SpritesCollide(int a, int xa, int ya, int b, int xb, int yb) const {
  const Sprite* sa = Find(a);
  const Sprite* sb = Find(b);
  if (sa == nullptr || sb == nullptr) return 0;
  const std::int64_t wa = sa->width, ha = sa->height, wb = sb->width, hb = sb->height;
  const std::int64_t ax = xa, ay = ya, bx = xb, by = yb;
  if (bx > ax + wa || bx + wb < ax || by + hb < ay || by > ay + ha) return 0;
  // Rectangles that only touch leave an empty overlap here.
  const std::int64_t c0 = std::max(ax, bx), c1 = std::min(ax + wa, bx + wb);
  const std::int64_t r0 = std::max(ay, by), r1 = std::min(ay + ha, by + hb);
  if (c0 >= c1 || r0 >= r1) return 0;

  bool hit;
  if (sa->bytesPerPixel == 2 && sb->bytesPerPixel == 2) {
    hit = SolidOverlap<std::uint16_t, std::uint16_t>(*sa, ax, ay, *sb, bx, by, c0, c1, r0, r1);
  } else if (sa->bytesPerPixel == 4 && sb->bytesPerPixel == 4) {
    hit = SolidOverlap<std::uint32_t, std::uint32_t>(*sa, ax, ay, *sb, bx, by, c0, c1, r0, r1);
  } else if (sa->bytesPerPixel == 2) {
    hit = SolidOverlap<std::uint16_t, std::uint32_t>(*sa, ax, ay, *sb, bx, by, c0, c1, r0, r1);
  } else {
    // What remains is 4 bytes against 2, as DecodeBmp makes no other sizes.
    hit = SolidOverlap<std::uint32_t, std::uint16_t>(*sa, ax, ay, *sb, bx, by, c0, c1, r0, r1);
  }
  return hit ? 1 : 0;
}
