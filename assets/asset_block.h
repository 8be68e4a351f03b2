#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The 21 BMP and WAV files the executable carries, end to end in one read-only block.
namespace assets {

inline constexpr std::size_t kAssetBlockSize = 172054;
inline constexpr int kImageCount = 13;
inline constexpr int kSoundCount = 8;
inline constexpr int kFileCount = kImageCount + kSoundCount;

struct AssetFile {
  std::uint32_t offset;
  std::uint32_t size;
};

// Layout of the block: the images in registration order, then sounds 1 to 8.
extern const AssetFile kAssetFiles[kFileCount];

std::span<const std::uint8_t> AssetBlock();
// Bytes of file `index` (0..20) of the block.
std::span<const std::uint8_t> AssetFileBytes(int index);

}  // namespace assets
