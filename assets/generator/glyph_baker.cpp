// The glyph table: each face rendered the way a TrueType text library draws it at run
// time (hinted outlines, the advances and kerning a text shaper takes from the fonts),
// kept as coverage bitmaps so that the program needs no font engine or shaper and every
// platform draws the same bytes.
#include "glyph_baker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <array>

#include "assets/glyph_table.h"
#include "bytes_out.h"

namespace {

struct FaceRecipe {
  glyphs::Face face;
  bool bold;
  int points;
  int dpi;  // 0: FreeType's 72
  FT_Int32 loadTarget;
  FT_Render_Mode renderMode;
};

// In the table's order. The game's text is hinted for black and white, the classic
// system font's look; the dialogs' is lightly hinted with grey edges, which keeps
// DejaVu's wide letters narrow enough for the classic layout ("Start Game" just fits its
// 65-pixel button).
constexpr std::array<FaceRecipe, glyphs::kFaceCount> kRecipes = {{
    {glyphs::Face::Game, true, 13, 0, FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO},
    {glyphs::Face::Dialog, false, 8, 96, FT_LOAD_TARGET_LIGHT, FT_RENDER_MODE_NORMAL},
}};

// 26.6 fixed point to whole pixels.
constexpr long Floor64(long v) { return (v & -64) / 64; }
constexpr long Ceil64(long v) { return ((v + 63) & -64) / 64; }

struct BakedGlyph {
  int boxLeft = 0, boxTop = 0, boxWidth = 0, boxRows = 0;
  int left = 0, top = 0, width = 0, rows = 0;
  long advance = 0;
  std::vector<std::uint8_t> coverage;
};

// The glyph's coverage, one byte a pixel, from a black-and-white or a grey bitmap.
std::vector<std::uint8_t> Coverage(const FT_Bitmap& b) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(b.width) * b.rows);
  for (unsigned y = 0; y < b.rows; ++y) {
    const unsigned char* row = b.buffer + static_cast<long>(y) * b.pitch;
    for (unsigned x = 0; x < b.width; ++x) {
      if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
        out.push_back((row[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0);
      } else {
        out.push_back(row[x]);
      }
    }
  }
  return out;
}

bool BakeFace(FT_Library library, const std::string& path, const FaceRecipe& recipe,
              std::vector<std::uint8_t>& out, std::string& error) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    error = "cannot read the font " + path;
    return false;
  }
  if (FT_Set_Char_Size(face, 0, recipe.points * 64, recipe.dpi, recipe.dpi) != 0) {
    FT_Done_Face(face);
    error = "cannot size the font " + path;
    return false;
  }
  // The line: from the scaled design ascender and descender, rounded up.
  const FT_Fixed yScale = face->size->metrics.y_scale;
  const long ascent = Ceil64(FT_MulFix(face->ascender, yScale));
  const long height = Ceil64(FT_MulFix(face->ascender - face->descender, yScale));

  std::array<BakedGlyph, glyphs::kGlyphCount> baked;
  std::array<FT_UInt, glyphs::kGlyphCount> index{};
  for (int i = 0; i < glyphs::kGlyphCount; ++i) {
    const auto byte = static_cast<unsigned char>(glyphs::kFirstByte + i);
    index[i] = FT_Get_Char_Index(face, glyphs::Cp1252CodePoint(byte));
    if (FT_Load_Glyph(face, index[i], FT_LOAD_DEFAULT | recipe.loadTarget) != 0) {
      FT_Done_Face(face);
      error = "cannot load a glyph of " + path;
      return false;
    }
    BakedGlyph& g = baked[i];
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    g.boxLeft = static_cast<int>(Floor64(m.horiBearingX));
    g.boxWidth = static_cast<int>(Ceil64(m.horiBearingX + m.width) - g.boxLeft);
    g.boxTop = static_cast<int>(Floor64(m.horiBearingY));
    g.boxRows = static_cast<int>(g.boxTop - (Floor64(m.horiBearingY) - Ceil64(m.height)));
    // As a shaper asks FreeType for it: grid-fitted when hinted for black and white, the
    // outline's own unrounded width under light hinting; in 16.16, rounded to 64ths.
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, index[i], FT_LOAD_DEFAULT | recipe.loadTarget, &advance) != 0) {
      FT_Done_Face(face);
      error = "cannot measure a glyph of " + path;
      return false;
    }
    g.advance = (advance + (1 << 9)) >> 10;
    if (FT_Render_Glyph(face->glyph, recipe.renderMode) != 0) {
      FT_Done_Face(face);
      error = "cannot render a glyph of " + path;
      return false;
    }
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(face->glyph->bitmap.width);
    g.rows = static_cast<int>(face->glyph->bitmap.rows);
    g.coverage = Coverage(face->glyph->bitmap);
  }

  // Kerning as the shaper applies it (the fonts' positioning tables, which kern more
  // pairs than their old kerning table): how much farther or nearer the second glyph of
  // each pair stands than the first one's advance alone puts it.
  struct Kern {
    int first, second;
    long x;
  };
  std::vector<Kern> kerns;
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_ft_font_set_load_flags(font, FT_LOAD_DEFAULT | recipe.loadTarget);
  hb_buffer_t* buffer = hb_buffer_create();
  for (int a = 0; a < glyphs::kGlyphCount; ++a) {
    for (int b = 0; b < glyphs::kGlyphCount; ++b) {
      if (index[a] == 0 || index[b] == 0) continue;
      const std::uint32_t pair[2] = {glyphs::Cp1252CodePoint(static_cast<unsigned char>(glyphs::kFirstByte + a)),
                                     glyphs::Cp1252CodePoint(static_cast<unsigned char>(glyphs::kFirstByte + b))};
      hb_buffer_reset(buffer);
      hb_buffer_add_utf32(buffer, pair, 2, 0, 2);
      hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
      hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
      hb_shape(font, buffer, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
      // Two glyphs joined into one (a ligature) are left as two.
      if (count != 2) continue;
      const long delta = pos[0].x_advance - baked[a].advance;
      if (delta != 0) kerns.push_back({glyphs::kFirstByte + a, glyphs::kFirstByte + b, delta});
    }
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  FT_Done_Face(face);

  std::uint32_t coverageBytes = 0;
  for (const BakedGlyph& g : baked) coverageBytes += static_cast<std::uint32_t>(g.coverage.size());
  Put16(out, static_cast<std::uint16_t>(ascent));
  Put16(out, static_cast<std::uint16_t>(height));
  Put16(out, static_cast<std::uint16_t>(kerns.size()));
  Put32(out, coverageBytes);
  std::uint32_t offset = 0;
  for (const BakedGlyph& g : baked) {
    for (int v : {g.boxLeft, g.boxTop, g.boxWidth, g.boxRows, g.left, g.top, g.width, g.rows})
      Put16(out, static_cast<std::uint16_t>(v));
    Put32(out, static_cast<std::uint32_t>(g.advance));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(g.coverage.size());
  }
  for (const Kern& k : kerns) {  // made in sorted order
    out.push_back(static_cast<std::uint8_t>(k.first));
    out.push_back(static_cast<std::uint8_t>(k.second));
    Put16(out, static_cast<std::uint16_t>(k.x));
  }
  for (const BakedGlyph& g : baked) out.insert(out.end(), g.coverage.begin(), g.coverage.end());
  return true;
}

}  // namespace

std::vector<std::uint8_t> BakeGlyphTable(const std::string& regularFont,
                                         const std::string& boldFont, std::string& error) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "cannot start FreeType";
    return {};
  }
  std::vector<std::uint8_t> out;
  PutText(out, std::string_view(glyphs::kMagic, sizeof glyphs::kMagic));
  Put16(out, glyphs::kFaceCount);
  for (const FaceRecipe& recipe : kRecipes) {
    if (!BakeFace(library, recipe.bold ? boldFont : regularFont, recipe, out, error)) {
      out.clear();
      break;
    }
  }
  FT_Done_FreeType(library);
  return out;
}
