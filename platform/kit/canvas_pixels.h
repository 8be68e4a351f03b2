#pragma once
#include <cstdint>

struct BackBuffer;

// The back buffer as a browser canvas takes its pixels: bytes R, G, B, A row after row,
// BackBuffer::kWidth x kHeight, opaque, each colour as RgbAt gives it. `rgba` holds
// kWidth * kHeight * 4 bytes. One pass, in place of a general format conversion and a
// copy; false (and nothing written) for a buffer with no colours to show (8 bits).
bool ToCanvasPixels(const BackBuffer& screen, std::uint8_t* rgba);
