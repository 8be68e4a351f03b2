// The embedded glyph table of the game's two faces, baked by the asset generator.
#include "assets/glyph_table.h"

// Linked in from the generator's output (see assets/CMakeLists.txt).
extern "C" const unsigned char qx_glyph_table[];
extern "C" const std::size_t qx_glyph_table_size;

namespace glyphs {

std::span<const std::uint8_t> GlyphTableBytes() { return {qx_glyph_table, qx_glyph_table_size}; }

}  // namespace glyphs
