/*
 * Plays a scenario line by line against a single ScenarioRunner and collects what does not hold. A
 * line led by the word expect loses that word and its comment and is compared with the runner's
 * state, draw trace or sound log; other lines go to the runner as commands, so an expectation sees
 * the effect of the lines above it. A check answers with an empty string or a message, which is
 * stored with the line number. A failed check lets the run go on, while an exception ends it.
 */
#include "tests/scenarios/expect_harness.h"

#include <istream>
#include <iterator>
#include <sstream>

#include "tools/sim/scenario_runner.h"
#include "tools/sim/state_fields.h"

namespace {

// Drops blanks outside JSON strings, so expectations may be written with or without them.
std::string CompactJson(const std::string& text) {
  std::string out;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      out += c;
      // A backslash takes the next character with it, so an escaped quote does not end the string
      // and the blanks after it are kept.
      if (c == '\\' && i + 1 < text.size()) {
        out += text[++i];
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
      out += c;
    } else if (c != ' ' && c != '\t') {
      out += c;
    }
  }
  return out;
}

std::string Rest(std::istringstream& words) {
  std::string rest((std::istreambuf_iterator<char>(words)), std::istreambuf_iterator<char>());
  return CompactJson(rest);
}

// Walks the list counting from 1. Zero, a negative index or one past the end gives nullptr, which
// the caller has to test before use.
template <typename Record>
const Record* Nth(const RecordList<Record>& list, long index) {
  if (index < 1) return nullptr;
  long i = 1;
  for (const auto& record : list) {
    if (i++ == index) return &record;
  }
  return nullptr;
}

// Empty when the expectation holds, else what went wrong.
std::string Check(const std::string& expectation, ScenarioRunner& runner) {
  std::istringstream words(expectation);
  std::string what;
  words >> what;
  GameState& g = runner.State();
  auto compare = [](const std::string& name, long long expected, long long actual) {
    if (expected == actual) return std::string();
    return name + ": expected " + std::to_string(expected) + ", got " + std::to_string(actual);
  };

  if (what == "invader" || what == "bomb") {
    long index = 0;
    std::string field;
    long long value = 0;
    if (!(words >> index >> field >> value)) return "usage: expect " + what + " I FIELD VALUE";
    const std::string name = what + " " + std::to_string(index) + " " + field;
    if (what == "invader") {
      const Invader* inv = Nth(g.invaders, index);
      const InvaderField* f = FindInvaderField(field);
      if (!inv) return "no invader " + std::to_string(index);
      if (!f) return "no invader field " + field;
      // The arrow binds tighter than the member-pointer operator, so this reads the member of *inv
      // that f selects; both pointers must have passed the null tests above.
      return compare(name, value, inv->*f->member);
    }
    const Bomb* b = Nth(g.bombs, index);
    if (!b) return "no bomb " + std::to_string(index);
    if (field != "x" && field != "y") return "no bomb field " + field;
    return compare(name, value, field == "x" ? b->x : b->y);
  }
  if (what == "count") {
    std::string list;
    long long value = 0;
    if (!(words >> list >> value)) return "usage: expect count invaders|bombs|draws N";
    if (list == "invaders") return compare("count invaders", value, g.invaders.Size());
    if (list == "bombs") return compare("count bombs", value, g.bombs.Size());
    if (list == "draws") {
      return compare("count draws", value, static_cast<long long>(runner.Trace().draws.size()));
    }
    return "no list " + list;
  }
  if (what == "draw" || what == "nodraw") {
    const std::string wanted = Rest(words);
    bool found = false;
    for (const auto& d : runner.Trace().draws) found = found || DrawCallJson(d) == wanted;
    // Both sides are booleans: draw holds when the call was found, nodraw when it was not.
    if (found == (what == "draw")) return "";
    return what == "draw" ? "the last frame did not draw " + wanted
                          : "the last frame drew " + wanted;
  }
  if (what == "sounds") {
    const std::string wanted = Rest(words);
    // Taking the log empties it even when the comparison then fails, so the next expect sounds
    // sees newer calls alone.
    const std::string actual = runner.TakeSoundCallsJson();
    if (wanted == actual) return "";
    return "sounds: expected " + wanted + ", got " + actual;
  }

  long long value = 0;
  if (!(words >> value)) return "usage: expect FIELD VALUE";
  // The frame count belongs to the runner and not to the game state, so it is answered before the
  // field lookup.
  if (what == "frame") return compare("frame", value, runner.Frame());
  const StateField* f = FindStateField(what);
  if (!f) return "no field " + what;
  return compare(what, value, g.*f->member);
}

bool IsExpectation(const std::string& line, std::string& rest) {
  const auto start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.compare(start, 6, "expect") != 0) return false;
  const auto after = start + 6;
  // The word must end here: in "expected 5" the next character is e, so the line goes to the
  // runner as a command.
  if (after < line.size() && line[after] != ' ' && line[after] != '\t') return false;
  rest = line.substr(after);
  // Comments end an expectation too, except inside a JSON string.
  bool inString = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '"' && (i == 0 || rest[i - 1] != '\\')) inString = !inString;
    if (rest[i] == '#' && !inString) {
      rest.resize(i);
      break;
    }
  }
  return true;
}

}  // namespace

std::vector<ExpectFailure> RunExpectScenario(std::istream& in, std::ostream& out,
                                             TextPainter& text) {
  ScenarioRunner runner(text);
  std::vector<ExpectFailure> failures;
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string expectation;
    try {
      if (IsExpectation(line, expectation)) {
        if (std::string message = Check(expectation, runner); !message.empty()) {
          failures.push_back({number, message});
        }
      } else {
        runner.Execute(line, out);
      }
    } catch (const std::exception& e) {
      failures.push_back({number, e.what()});
      break;
    }
  }
  return failures;
}
