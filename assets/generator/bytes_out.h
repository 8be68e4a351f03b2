/*
 * Grows a byte vector at its end, so call order is the file layout.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// Little-endian appenders for the file headers.
inline void Put16(std::vector<std::uint8_t>& o, std::uint32_t v) {
  o.push_back(static_cast<std::uint8_t>(v));
  o.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first: 0x01020304 is appended as 04 03 02 01.
inline void Put32(std::vector<std::uint8_t>& o, std::uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}
inline void PutText(std::vector<std::uint8_t>& o, std::string_view s) {
  for (char c : s) o.push_back(static_cast<std::uint8_t>(c));
}
