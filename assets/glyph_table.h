#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The game's text as glyph bitmaps, rendered from its two fonts at build time: every
// printable Windows-1252 character of each face the program draws, with the faces'
// metrics and kerning pairs. All numbers are little-endian.
//
//   header   "QXGT", u16 face count
//   face     i16 ascent, i16 height, u16 kerning pairs, u32 coverage bytes
//            kGlyphCount glyphs:
//              i16 box left, i16 box top, i16 box width, i16 box rows  (the glyph's
//                  grid-fitted outline box, which sets the text's measured size)
//              i16 left, i16 top, u16 width, u16 rows  (its bitmap: left of the pen,
//                  above the baseline)
//              i32 advance in 64ths of a pixel, u32 offset of its coverage bytes
//            kerning pairs: u8 first byte, u8 second byte, i16 x in 64ths, sorted by
//                  first then second byte
//            coverage: one byte a pixel, 0 (none) to 255 (all), rows top down
namespace glyphs {

inline constexpr char kMagic[4] = {'Q', 'X', 'G', 'T'};
// Bytes 0x20 to 0xFF, in order.
inline constexpr int kFirstByte = 0x20;
inline constexpr int kGlyphCount = 0x100 - kFirstByte;
inline constexpr std::size_t kHeaderBytes = 6;
inline constexpr std::size_t kFaceHeaderBytes = 10;
inline constexpr std::size_t kGlyphBytes = 24;
inline constexpr std::size_t kKernBytes = 4;

// The faces, in the table's order.
enum class Face : int {
  Game = 0,    // the score panel: DejaVu Sans Bold, 13 pixels, hinted for black and white
  Dialog = 1,  // the options and error windows: DejaVu Sans, 8 points at 96 dpi, grey edges
};
inline constexpr int kFaceCount = 2;

// The character of byte `byte` (0x20 to 0xFF) in Windows-1252. The five bytes the code
// page leaves undefined are the C1 controls of the same value, as Windows converts them
// (the fonts have no glyph for those: they show the missing-glyph box).
inline constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
constexpr char32_t Cp1252CodePoint(unsigned char byte) {
  // The rest of the code page is Latin-1.
  return byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : byte;
}

// The table the build embeds.
std::span<const std::uint8_t> GlyphTableBytes();

}  // namespace glyphs
