// Windows-1252 text turned into UTF-8, for the simulator's dumps.
#include "platform/kit/cp1252.h"

#include "assets/glyph_table.h"

namespace {

// Handles code points up to U+FFFF, as there is no four-byte form; that covers Windows-1252.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00A9 gives C2 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // U+20AC gives E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

void AppendCp1252AsUtf8(std::string& out, unsigned char byte) {
  AppendUtf8(out, glyphs::Cp1252CodePoint(byte));
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Eight spare bytes cover a few characters that grow; beyond that the string reallocates.
  out.reserve(bytes.size() + 8);
  // The view's length ends the loop, not a NUL byte.
  for (const char ch : bytes) AppendCp1252AsUtf8(out, static_cast<unsigned char>(ch));
  return out;
}
