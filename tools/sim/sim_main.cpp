// quendrix-sim: runs a scenario through the real game with no window, sound or pacing,
// and checks its `expect` lines.
// Usage: quendrix-sim [SCENARIO]; without a file the scenario is read from standard input.
#include <fstream>
#include <iostream>
#include <string>

#include "platform/kit/baked_text.h"
#include "platform/os/environment.h"
#include "tools/sim/scenario_runner.h"

namespace {
void Usage(std::ostream& out) {
  out << "usage: quendrix-sim [SCENARIO]\n"
         "Runs the scenario (standard input without a file), one command a line, '#' starts a\n"
         "comment. Exit: 0 done, 1 a file not written, 2 a bad line, 3 an expectation failed.\n"
         "Commands:\n"
      << ScenarioCommandUsage();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    Usage(std::cout);
    return kScenarioDone;
  }
  if (argc > 2) {
    Usage(std::cerr);
    return kScenarioBadLine;
  }
  // The same bytes out on every system, whatever its line ends.
  UseBinaryStandardStreams();
  auto text = MakeGameTextPainter();
  if (argc == 1) return RunScenario(std::cin, "<stdin>", std::cout, std::cerr, *text);
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "quendrix-sim: cannot open " << argv[1] << "\n";
    return kScenarioBadLine;
  }
  return RunScenario(file, argv[1], std::cout, std::cerr, *text);
}
