#pragma once
#include <cstdint>
#include <vector>

// Nearest-neighbour enlargement of a square ARGB picture to `outSize` (even, at least the
// source size) in whole-pixel blocks, so the pixel art stays crisp. Half the source size
// works too and takes every other pixel. At whole multiples every
// block is the same size; otherwise (48 from 32) blocks are one or two pixels wide, laid out
// mirror-symmetrically so a left-right symmetric picture stays symmetric.
std::vector<std::uint32_t> BlockScale(const std::uint32_t* src, int srcSize, int outSize);

// The source column (or row) that output column `o` shows.
int BlockSource(int o, int srcSize, int outSize);

// An icon for a home screen, which wants it opaque and within a safe area: `src` enlarged
// in whole blocks to at most `sharePercent` of `outSize` across, in the middle of an
// `outSize` square of the opaque colour `background` (0xRRGGBB) that shows through its
// transparent pixels.
std::vector<std::uint32_t> OpaqueTile(const std::uint32_t* src, int srcSize, int outSize,
                                      int sharePercent, std::uint32_t background);
