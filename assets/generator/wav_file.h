#pragma once
#include <cstdint>
#include <vector>

// An 8-bit mono 11025 Hz RIFF/WAVE file: "fmt ", then "data" with no pad byte after an odd
// count, then any extra chunks exactly as given.
inline constexpr int kSampleRate = 11025;

std::vector<std::uint8_t> EncodeWav(const std::vector<std::uint8_t>& samples,
                                    const std::vector<std::uint8_t>& trailingChunks = {});
// A "LIST"/"INFO" chunk of exactly `totalBytes` bytes (header included) naming the sound.
std::vector<std::uint8_t> InfoListChunk(int totalBytes, const char* name);
