#pragma once
#include <string>
#include <string_view>

// The game's 8-bit Windows-1252 text as a JSON string literal (UTF-8, quotes included).
std::string JsonStringFromCp1252(std::string_view bytes);

// The text with blanks outside JSON strings dropped, so that JSON written with or without
// them compares equal.
std::string CompactJson(std::string_view text);
