// Times the start-up read of Quendrix.ini (the group search and the four keys) over large
// files of each layout that a huge or hostile file may have, one benchmark a layout: the
// time of a read, the throughput (bytes per second), and the values read (a layout whose
// values are not the ones the file holds is reported as an error and fails the run).
//
// Each file is written into a fresh folder under the system's temporary folder, read while
// it is still in the page cache, and removed before the next is made, so only one file of
// the chosen size is on the disk at a time.
//
//   bench-settings [--mib N] [--runs N] [Google Benchmark's flags]
//
// --mib: the size of each file in MiB (default 2048); --runs: reads per file, each
// reported and the best of them as "best" (default 1); --benchmark_filter=REGEX picks
// layouts by name (default every one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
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

struct Run {
  fs::path file;
  std::string directory;
  std::uint64_t bytes = 0;
  const Layout* onDisk = nullptr;  // repetitions of a layout read the file already made
  int wrong = 0;
};
Run gRun;

void BM_Read(benchmark::State& state, const Layout* layout) {
  std::error_code ec;
  if (gRun.onDisk != layout) {
    fs::remove(gRun.file, ec);
    gRun.onDisk = nullptr;
    if (!WriteLayout(gRun.file, *layout, gRun.bytes)) {
      ++gRun.wrong;
      fs::remove(gRun.file, ec);
      state.SkipWithError("cannot be written");
      return;
    }
    gRun.onDisk = layout;
  }
  const std::uint64_t fileBytes = fs::file_size(gRun.file, ec);
  bool right = true;
  std::int32_t hiScore = 0;
  std::int32_t useWin = 0;
  for (auto _ : state) {
    state.PauseTiming();  // a fresh state each read, as at start-up; its making is not timed
    auto g = std::make_unique<GameState>();
    state.ResumeTiming();
    ReadSettingsAtStart(*g, gRun.directory);
    state.PauseTiming();
    right = right && Expected(*layout, *g);
    hiScore = g->hiScore;
    useWin = g->useWin;
    g.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
  state.counters["MiB"] = static_cast<double>(fileBytes) / (1 << 20);
  state.counters["hiScore"] = hiScore;
  state.counters["useWin"] = useWin;
  if (!right) {
    ++gRun.wrong;
    state.SkipWithError("WRONG values read");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t mib = 2048;
  int runs = 1;
  // Our own flags out first; Google Benchmark takes the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mib") == 0 && i + 1 < argc) {
      mib = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s [--mib N] [--runs N] [Google Benchmark's flags]\n", argv[0]);
    return 2;
  }

  std::error_code ec;
  std::random_device seed;
  const fs::path folder =
      fs::temp_directory_path() / ("qx-bench-settings-" + std::to_string(seed()));
  if (!fs::create_directory(folder, ec)) {
    std::fprintf(stderr, "cannot make %s\n", folder.string().c_str());
    return 1;
  }
  gRun.file = folder / kSettingsFileName;
  gRun.directory = folder.string() + "/";
  gRun.bytes = mib << 20;

  for (const Layout& layout : kLayouts) {
    // One read of a file already in the page cache is the figure: no warm-up loop, and a
    // second read only when asked for.
    auto* b = benchmark::RegisterBenchmark(layout.name, BM_Read, &layout)
                  ->Iterations(1)
                  ->UseRealTime()
                  ->Unit(benchmark::kMillisecond);
    if (runs > 1) {
      b->Repetitions(runs)->ComputeStatistics("best", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      });
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(folder, ec);
  return gRun.wrong == 0 ? 0 : 1;
}
