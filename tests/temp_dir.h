#pragma once
// A fresh scratch directory under the system's temporary folder, removed with everything
// in it, and whole-file byte helpers for the tests that read and write settings files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "startup/settings_file.h"

// A path in UTF-8, the form the program hands paths to the file layer in.
inline std::string Utf8Path(const std::filesystem::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

class TempDir {
 public:
  explicit TempDir(const std::string& stem = "qx-test") {
    namespace fs = std::filesystem;
    // create_directory is false when the name is taken: draw again. (mkdtemp is POSIX only.)
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path p = fs::temp_directory_path() / (stem + "-" + std::to_string(seed()));
      std::error_code ec;
      if (fs::create_directory(p, ec)) {
        path_ = p;
        return;
      }
    }
    throw std::runtime_error("no fresh scratch directory");
  }
  ~TempDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A test may have taken the write permission away.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // With the trailing '/' that ExecutableDirectory and UserDataFolder give.
  std::string dir() const { return path_.string() + "/"; }
  std::filesystem::path file() const { return path_ / kSettingsFileName; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
