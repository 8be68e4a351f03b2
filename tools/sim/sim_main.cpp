// quendrix-sim: runs a scenario through the real game with no window, sound or pacing.
// Usage: quendrix-sim [SCENARIO]; without a file the scenario is read from standard input.
#include <fstream>
#include <iostream>

#include "platform/ttf/ttf_text_painter.h"
#include "tools/sim/scenario_runner.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: quendrix-sim [SCENARIO]\n";
    return 2;
  }
  auto text = MakeGameTextPainter();
  if (argc == 1) return RunScenario(std::cin, "<stdin>", std::cout, std::cerr, *text);
  std::ifstream file(argv[1]);
  if (!file) {
    std::cerr << "quendrix-sim: cannot open " << argv[1] << "\n";
    return 2;
  }
  return RunScenario(file, argv[1], std::cout, std::cerr, *text);
}
