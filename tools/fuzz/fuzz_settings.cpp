// fuzz-settings: any bytes as the content of Quendrix.ini, read the way the game reads it
// at start, written back the way it writes at the end, and read again. Besides sanitizer
// findings it aborts when the values do not come back equal, when the file written is not
// exactly the five lines of the game's format, when a save leaves anything else behind in
// its directory, or when reading changed the file it read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/game_state.h"
#include "startup/settings_file.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) std::abort();
}

// A scratch folder for the whole process, on a memory file system when there is one: a
// save syncs the file, which on a disk would cost more than everything else together.
struct Scratch {
  fs::path root, in, out;
  Scratch() {
    const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : P_tmpdir;
    std::string pattern = std::string(base) + "/qx-fuzz-settings.XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr);
    root = pattern;
    in = root / "in";
    out = root / "out";
    fs::create_directories(in);
    fs::create_directories(out);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Check(static_cast<bool>(file.flush()));
}

std::string ExpectedFile(const GameState& g) {
  return "[Settings]\r\nuseKeys = " + std::to_string(g.useKeys) + "\r\nuseAudio = " +
         std::to_string(g.useAudio) + "\r\nuseWin = " + std::to_string(g.useWin) +
         "\r\nhiScore = " + std::to_string(g.hiScore) + "\r\n";
}

bool SameSettings(const GameState& a, const GameState& b) {
  return a.useKeys == b.useKeys && a.useAudio == b.useAudio && a.useWin == b.useWin &&
         a.hiScore == b.hiScore;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch& scratch = TheScratch();
  const fs::path input = scratch.in / kSettingsFileName;
  WriteAll(input, data, size);

  GameState read;
  ReadSettingsAtStart(read, scratch.in.string());
  Check(ReadAll(input) == std::string(reinterpret_cast<const char*>(data), size));

  WriteSettingsAtEnd(read, scratch.out.string());
  const fs::path output = scratch.out / kSettingsFileName;
  Check(ReadAll(output) == ExpectedFile(read));
  std::size_t entries = 0;
  for (auto it = fs::directory_iterator(scratch.out); it != fs::directory_iterator(); ++it) {
    ++entries;
  }
  Check(entries == 1);

  GameState again;
  // Values that differ from every default, so a read that silently fell back shows.
  again.useKeys = again.useAudio = again.useWin = again.hiScore = 0x5EED;
  ReadSettingsAtStart(again, scratch.out.string());
  Check(SameSettings(read, again));
  return 0;
}
