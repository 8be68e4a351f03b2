#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Renders the glyph table (assets/glyph_table.h) from the two DejaVu fonts through
// FreeType. Empty, with `error` set, when a font cannot be read.
std::vector<std::uint8_t> BakeGlyphTable(const std::string& regularFont,
                                         const std::string& boldFont, std::string& error);
