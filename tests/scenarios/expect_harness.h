#pragma once
// Scenario files with expectations. Every line is a quendrix-sim command, except lines
// starting with `expect`, which check the game as it stands at that point:
//
//   expect FIELD VALUE            an integer field of the game state, or `frame`
//   expect invader I FIELD VALUE  field x, y, dead, image or points of the I-th invader (from 1)
//   expect bomb I x|y VALUE       the I-th bomb (from 1, oldest first)
//   expect count invaders|bombs|draws N
//   expect draw JSON              the last frame made this draw call, as in the dump:
//                                 ["opaque",14,51,60], ["keyed",21,75,102], ["text",10,5,"Score: 0"]
//   expect nodraw JSON            ... and not this one
//   expect sounds JSON            the sound calls since the previous `dump` or `expect sounds`,
//                                 exactly, e.g. [["halt",-1],["start",2,0]]; they are then forgotten
//
// JSON is compared with blanks outside strings ignored.
#include <iosfwd>
#include <string>
#include <vector>

class TextPainter;

struct ExpectFailure {
  long line = 0;
  std::string message;
};

// Runs the scenario in-process; returns every failed expectation, and a scenario error
// (bad command) as a failure that ends the run.
std::vector<ExpectFailure> RunExpectScenario(std::istream& in, std::ostream& out,
                                             TextPainter& text);
