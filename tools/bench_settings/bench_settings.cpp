// Times the start-up read of Quendrix.ini (the group search and the four keys) over large
// files of each layout that a huge or hostile file may have, and prints a table: seconds,
// the throughput, and whether the values read are the ones the file holds.
//
// Each file is written into a fresh folder under the system's temporary folder, read while
// it is still in the page cache, and removed before the next is made, so only one file of
// the chosen size is on the disk at a time.
//
//   bench-settings [--mib N] [--runs N] [layout...]
//
// --mib: the size of each file in MiB (default 2048); --runs: reads per file, the best
// one printed (default 1); layouts: the names to run (default every one).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/game_state.h"
#include "startup/settings_file.h"

namespace fs = std::filesystem;

namespace {

// A file is `head`, then `unit` repeated until the size is reached, then `tail`. A layout
// with an empty unit is sparse instead: the head, then a hole up to the size.
struct Layout {
  const char* name;
  std::string_view head;
  std::string_view unit;
  std::string_view tail;
  std::int32_t hiScore;  // what the read must give
  std::int32_t useWin;
};

constexpr Layout kLayouts[] = {
    {"other keys in the group", "[Settings]\r\nuseWin = 1\r\n", "someKey = 12345678\r\n", "",
     0, 1},
    {"comments, then the group", "", "; comment line of text that says nothing\r\n",
     "[Settings]\r\nuseWin = 1\r\nhiScore = 77\r\n", 77, 1},
    {"other groups, then the group", "", "[Other]\r\nuseWin = 1\r\nhiScore = 77\r\n",
     "[Settings]\r\nuseWin = 1\r\nhiScore = 78\r\n", 78, 1},
    {"CR LF lines in the group", "[Settings]\r\n", "\r\n", "hiScore = 77\r\n", 77, 0},
    {"LF lines, then the group", "", "\n", "[Settings]\nhiScore = 77\n", 77, 0},
    {"lines of u in the group", "[Settings]\r\n", "u\n", "hiScore = 77\n", 77, 0},
    {"lines of = in the group", "[Settings]\r\n", "=\n", "hiScore = 77\n", 77, 0},
    {"lines of spaces in the group", "[Settings]\r\n", "  \n", "hiScore = 77\n", 77, 0},
    {"keys cut short in the group", "[Settings]\r\n", "hiScor = 5\nuseWi = 6\n",
     "hiScore = 77\n", 77, 0},
    {"keys without a value in the group", "[Settings]\r\n", "useAudio\nhiScore  x\n",
     "hiScore = 77\n", 77, 0},
    {"headers [A], then the group", "", "[A]\n", "[Settings]\nhiScore = 77\n", 77, 0},
    {"headers [Setting], then the group", "", "[Setting]\n", "[Settings]\nhiScore = 77\n", 77,
     0},
    {"one line of u, then the group", "u", "uuuuuuuuuuuuuuuu", "\n[Settings]\nhiScore = 77\n",
     77, 0},
    {"random bytes, then the group", "", "random", "\n[Settings]\nhiScore = 77\n", 77, 0},
    {"the group, then a hole", "[Settings]\r\nhiScore = 77\r\n", "", "", 77, 0},
};

// The random layout's bytes: every value but zero (which ends the text) and LF, with an LF
// now and then, so that lines of every length and every first byte come.
void FillRandom(std::string& chunk, std::mt19937& random) {
  for (char& c : chunk) {
    const unsigned r = random();
    c = (r & 0x3F) == 0 ? '\n' : static_cast<char>(1 + (r >> 8) % 255);
  }
}

bool WriteLayout(const fs::path& file, const Layout& layout, std::uint64_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(layout.head.data(), static_cast<std::streamsize>(layout.head.size()));
  if (layout.unit.empty()) {
    out.close();
    std::error_code ec;
    fs::resize_file(file, size, ec);
    return !ec;
  }
  constexpr std::size_t kChunk = 4 << 20;
  std::string chunk;
  std::mt19937 random(12345);
  const bool randomBytes = layout.unit == "random";
  if (!randomBytes) {
    while (chunk.size() + layout.unit.size() <= kChunk) chunk += layout.unit;
  } else {
    chunk.resize(kChunk);
  }
  for (std::uint64_t n = 0; n < size && out; n += chunk.size()) {
    if (randomBytes) FillRandom(chunk, random);
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  out.write(layout.tail.data(), static_cast<std::streamsize>(layout.tail.size()));
  return static_cast<bool>(out);
}

bool Expected(const Layout& layout, const GameState& g) {
  return g.hiScore == layout.hiScore && g.useWin == layout.useWin;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t mib = 2048;
  int runs = 1;
  std::vector<std::string> chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mib" && i + 1 < argc) {
      mib = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "usage: %s [--mib N] [--runs N] [layout...]\n", argv[0]);
      return 2;
    } else {
      chosen.push_back(arg);
    }
  }

  std::error_code ec;
  std::random_device seed;
  const fs::path folder =
      fs::temp_directory_path() / ("qx-bench-settings-" + std::to_string(seed()));
  if (!fs::create_directory(folder, ec)) {
    std::fprintf(stderr, "cannot make %s\n", folder.string().c_str());
    return 1;
  }
  const fs::path file = folder / kSettingsFileName;
  const std::string directory = folder.string() + "/";

  std::printf("%-36s %9s %9s %9s  %s\n", "layout", "MiB", "seconds", "MiB/s", "values");
  int wrong = 0;
  for (const Layout& layout : kLayouts) {
    if (!chosen.empty() &&
        std::find(chosen.begin(), chosen.end(), layout.name) == chosen.end()) {
      continue;
    }
    if (!WriteLayout(file, layout, mib << 20)) {
      std::printf("%-36s cannot be written\n", layout.name);
      ++wrong;
      fs::remove(file, ec);
      continue;
    }
    const double fileMib = static_cast<double>(fs::file_size(file, ec)) / (1 << 20);
    double best = 1e30;
    bool right = true;
    std::int32_t hiScore = 0;
    std::int32_t useWin = 0;
    for (int r = 0; r < runs; ++r) {
      GameState g;
      const auto start = std::chrono::steady_clock::now();
      ReadSettingsAtStart(g, directory);
      const auto stop = std::chrono::steady_clock::now();
      best = std::min(best, std::chrono::duration<double>(stop - start).count());
      right = right && Expected(layout, g);
      hiScore = g.hiScore;
      useWin = g.useWin;
    }
    if (!right) ++wrong;
    std::printf("%-36s %9.0f %9.3f %9.0f  hiScore %d useWin %d%s\n", layout.name, fileMib, best,
                fileMib / best, hiScore, useWin, right ? "" : "  WRONG");
    std::fflush(stdout);
    fs::remove(file, ec);
  }
  fs::remove_all(folder, ec);
  return wrong == 0 ? 0 : 1;
}
