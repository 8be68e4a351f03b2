// CP1252 text written as JSON strings, for the simulator's dumps.
#include "tools/sim/json_text.h"

#include <cstdio>

#include "platform/kit/cp1252.h"

// Turns CP1252 bytes into a quoted JSON literal, and strips blanks between JSON tokens so that two
// spellings of a value can be compared as text. Neither function checks its input for validity.
std::string JsonStringFromCp1252(std::string_view bytes) {
  std::string out = "\"";
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b < 0x20 || b == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      AppendCp1252AsUtf8(out, b);
    }
  }
  out += '"';
  return out;
}

std::string CompactJson(std::string_view text) {
  std::string out;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      out += c;
      // The escaped character is copied along with its backslash, so an escaped quote does not end
      // the string.
      if (c == '\\' && i + 1 < text.size()) {
        out += text[++i];
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
      out += c;
    } else if (c != ' ' && c != '\t') {
      out += c;
    }
  }
  return out;
}
