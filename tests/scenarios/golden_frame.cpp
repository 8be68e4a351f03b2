// Golden frames: the last frame of a scenario at one depth, as `shot` writes it, against
// a PNG kept in tests/golden/. A changed pixel names the scenario, the depth and the first
// pixel that differs. After a deliberate change to the pictures, run the tests with
// QX_UPDATE_GOLDEN=1 to rewrite the PNGs, and look at them before committing.
// Usage: qx_golden_frame SCENARIO DEPTH GOLDEN_PNG
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "assets/png_file/png_file.h"
#include "platform/kit/baked_text.h"
#include "tools/sim/scenario_runner.h"

namespace {

std::string Rgb(const std::uint8_t* p) {
  return "rgb(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) +
         ")";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: qx_golden_frame SCENARIO DEPTH GOLDEN_PNG\n";
    return 2;
  }
  const std::string scenario = argv[1];
  const std::string depth = argv[2];
  const std::string golden = argv[3];
  const std::string name = std::filesystem::path(scenario).stem().string();
  const std::string what = name + " at " + depth + " bits";

  std::ifstream file(scenario);
  if (!file) {
    std::cerr << scenario << ": cannot open\n";
    return 2;
  }
  const std::string shot = (std::filesystem::temp_directory_path() /
                            ("qx_golden_" + name + "_" + depth + "_" +
                             std::to_string(std::random_device{}()) + ".png"))
                               .string();
  std::stringstream lines;
  lines << file.rdbuf();
  // The depth is this check's own: a `depth` line in the scenario would override it, and
  // both golden frames would silently show one depth.
  {
    std::istringstream scan(lines.str());
    std::string line;
    for (long number = 1; std::getline(scan, line); ++number) {
      const ScenarioLine parsed = ParseScenarioLine(line);
      if (!parsed.words.empty() && parsed.words[0] == "depth") {
        std::cerr << scenario << ":" << number
                  << ": a golden-frame scenario takes its depth from the check, not a line\n";
        return 2;
      }
    }
  }
  std::stringstream script;
  script << "depth " << depth << "\n" << lines.str() << "\nshot " << shot << "\n";
  auto text = MakeGameTextPainter();
  std::ostringstream dumps;
  if (const int code = RunScenario(script, scenario, dumps, std::cerr, *text); code != 0) {
    std::cerr << what << ": the scenario did not run through (exit " << code << ")\n";
    return 1;
  }

  if (const char* update = std::getenv("QX_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
    std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(shot);
    std::cout << what << ": rewrote " << golden << "\n";
    return 0;
  }

  RgbPicture expected, actual;
  const bool readActual = ReadPngFile(shot, actual);
  std::filesystem::remove(shot);
  if (!readActual) {
    std::cerr << what << ": the shot could not be read back\n";
    return 1;
  }
  if (!ReadPngFile(golden, expected)) {
    std::cerr << what << ": no golden frame " << golden
              << " (run with QX_UPDATE_GOLDEN=1 to write it)\n";
    return 1;
  }
  if (expected.width != actual.width || expected.height != actual.height) {
    std::cerr << what << ": the frame is " << actual.width << "x" << actual.height << ", "
              << golden << " is " << expected.width << "x" << expected.height << "\n";
    return 1;
  }
  for (unsigned y = 0; y < actual.height; ++y) {
    for (unsigned x = 0; x < actual.width; ++x) {
      const std::uint8_t* a = actual.At(x, y);
      const std::uint8_t* e = expected.At(x, y);
      if (a[0] != e[0] || a[1] != e[1] || a[2] != e[2]) {
        std::cerr << what << ": first differing pixel (" << x << ", " << y << ") is " << Rgb(a)
                  << ", " << golden << " has " << Rgb(e) << "\n";
        return 1;
      }
    }
  }
  std::cout << what << ": matches " << golden << "\n";
  return 0;
}
