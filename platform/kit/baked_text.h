#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "assets/glyph_table.h"
#include "platform/text_painter.h"

// The program's text drawn from the glyph table baked at build time (assets/glyph_table.h):
// the same bytes on every platform, no font engine at run time. Strings are Windows-1252;
// a NUL byte ends one, and bytes below 0x20 have no glyph and take no room.

// The table read into glyphs and kerning pairs, each face checked against the bytes it
// was read from.
class GlyphTable {
 public:
  struct Glyph {
    int boxLeft, boxTop, boxWidth, boxRows;  // the grid-fitted outline: the measured size
    int left, top, width, rows;              // the bitmap, from the pen and the baseline
    std::int32_t advance;                    // 64ths of a pixel
    std::span<const std::uint8_t> coverage;  // width x rows
  };
  struct Kern {
    std::uint8_t first, second;
    std::int16_t x;  // 64ths of a pixel
  };
  struct Face {
    int ascent = 0, height = 0;
    std::vector<Glyph> glyphs;  // glyphs::kGlyphCount, from byte glyphs::kFirstByte
    std::vector<Kern> kerns;    // sorted by first, then second byte
    // The glyph of `byte`, or none for the bytes below the table.
    const Glyph* Of(unsigned char byte) const;
    std::int32_t Kerning(unsigned char first, unsigned char second) const;
  };

  // Nothing when the bytes are not a whole, consistent table.
  static std::optional<GlyphTable> Read(std::span<const std::uint8_t> bytes);
  // The table the build embedded, read once; null if it were unusable.
  static const GlyphTable* Embedded();

  const Face& Of(glyphs::Face face) const { return faces_[static_cast<int>(face)]; }

 private:
  std::vector<Face> faces_;
};

// A text laid out as a text library lays out one line: glyphs at whole pixels along a pen
// that moves by grid-fitted advances and kerning; the box from the first pen position to
// the last, as high as the line, widened for any glyph that reaches outside.
struct TextImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width x height, 0 to 255
};
TextImage RenderText(const GlyphTable::Face& face, std::string_view bytes);
// The size RenderText would give, without the pixels. An empty text is as high as the line.
void MeasureText(const GlyphTable::Face& face, std::string_view bytes, int& width, int& height);

// The game's text on the back buffer in the game face: glyph pixels in the one colour,
// the rest untouched; the pen moves on by the text's width.
std::unique_ptr<TextPainter> MakeGameTextPainter();
// The same over any table (the tests' own).
std::unique_ptr<TextPainter> MakeGameTextPainter(const GlyphTable* table);
