#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct BackBuffer;

// Images made from BMP file images in memory, converted once into the screen's pixel
// format, drawn opaque or keyed (black left out) with clipping, and tested pixel-exactly
// for collision. Black, pixel value 0, is the key colour of every image.
class SpriteStore {
 public:
  struct Sprite {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    std::vector<std::uint8_t> pixels;  // top row first, width * bytesPerPixel a row
  };

  explicit SpriteStore(BackBuffer& screen) : screen_(&screen) {}

  // Nonzero when made. Reads no byte outside [image, image + size).
  int RegisterSprite(int number, const std::uint8_t* image, std::size_t size, int kind);
  void DrawSpriteOpaque(int number, int x, int y);
  void DrawSpriteKeyed(int number, int x, int y);
  // 1 when non-key pixels of the two sprites overlap at those positions, else 0.
  int SpritesCollide(int a, int xa, int ya, int b, int xb, int yb) const;

  // The sprite held under a number, or null.
  const Sprite* Find(int number) const;

  // Turns a BMP file image into a sprite in a screen format of 2 or 4 bytes a pixel;
  // false when the image is malformed or not a 24-bit uncompressed one.
  static bool DecodeBmp(const std::uint8_t* image, std::size_t size, int bytesPerPixel,
                        Sprite& out);

 private:
  // Numbers below this live in a plain table (the game's are 8 to 21); larger ones, which
  // the game never uses, in a map so that a huge number cannot blow the table up.
  static constexpr int kTableNumbers = 256;

  Sprite* Slot(int number, bool create);
  template <bool kKeyed>
  void Draw(int number, int x, int y);

  BackBuffer* screen_;
  std::vector<Sprite> table_;  // indexed by number; width 0 = empty
  std::unordered_map<int, Sprite> far_;
};
