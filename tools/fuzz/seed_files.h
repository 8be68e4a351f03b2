#pragma once
// Writing seed inputs for the fuzzers: one file a seed, named after what it holds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace qxfuzz {

inline bool WriteSeed(const std::filesystem::path& dir, const std::string& name,
                      std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", (dir / name).string().c_str());
    return false;
  }
  return true;
}

}  // namespace qxfuzz
