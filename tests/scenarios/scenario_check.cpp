// Runs scenario files with `expect` lines through the game and reports what did not hold.
// Usage: qx_scenario_check FILE...   Exit code 0 when every expectation held.
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/ttf/ttf_text_painter.h"
#include "tests/scenarios/expect_harness.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: qx_scenario_check FILE...\n";
    return 2;
  }
  auto text = MakeGameTextPainter();
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i]);
    if (!file) {
      std::cerr << argv[i] << ": cannot open\n";
      ++failed;
      continue;
    }
    std::ostringstream dumps;  // `dump` lines are not checked here
    const auto failures = RunExpectScenario(file, dumps, *text);
    for (const auto& f : failures) std::cerr << argv[i] << ":" << f.line << ": " << f.message << "\n";
    std::cout << argv[i] << (failures.empty() ? ": ok\n" : ": FAILED\n");
    if (!failures.empty()) ++failed;
  }
  return failed == 0 ? 0 : 1;
}
