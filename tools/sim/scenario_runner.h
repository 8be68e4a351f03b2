#pragma once
// The scenario runner: the real game on headless devices, driven line by line by a script.
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "platform/call_trace.h"
#include "platform/headless/headless_devices.h"
#include "platform/kit/recording_text_painter.h"
#include "platform/services.h"
#include "platform/text_painter.h"

// A scenario line that cannot be carried out: unknown command, bad number, missing or
// extra argument, a command out of its place. The runner stops on it.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file the scenario asked for could not be written. Not the scenario's fault: it ends
// the run with a code of its own.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One scenario line taken apart: the words split at blanks, and the line itself for
// commands whose last argument is JSON. A '#' outside a JSON string starts a comment.
struct ScenarioLine {
  std::string_view text;  // without its comment
  std::vector<std::string_view> words;
  // The text after word `index`, e.g. the JSON of `expect draw [...]`.
  std::string_view RestAfter(std::size_t index) const;
};
ScenarioLine ParseScenarioLine(std::string_view line);

// The real game on headless devices, driven one scenario command at a time: the keyboard
// and the random draws are the scenario's, and nothing is paced, shown or heard.
class ScenarioRunner {
 public:
  explicit ScenarioRunner(TextPainter& text);
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // One scenario line; comments and blank lines do nothing. `dump` writes to `out`.
  // Returns what did not hold when the line is an `expect` that failed, else "".
  // Throws ScenarioError and OutputError.
  std::string Execute(std::string_view line, std::ostream& out);

  // --- for programs that drive the game directly (soak test, benchmarks) ---
  // The game as it stands before its first frame, set up on first use.
  GameState& State();
  Services& GameServices();
  HeadlessDevices& Devices() { return devices_; }
  void SetKey(int code, bool down) { devices_.SetKey(code, down); }
  // Whole frames, stopping early once the loop has ended (`done` is kDoneQuit). Returns frames run.
  long RunFrames(long count);
  long Frame() const { return frame_; }
  const CallTrace& Trace() const { return trace_; }
  // Sound calls since the last dump (or the last call of this), as JSON; forgets them.
  std::string TakeSoundCallsJson();
  // The `dump` line, without its newline; forgets the sound calls, like `dump`.
  std::string DumpJson();

 private:
  friend struct ScenarioCommands;
  void SetUpOnce();

  HeadlessDevices devices_;
  CallTrace trace_;
  RecordingTextPainter text_;  // the text calls go into trace_ on their way to the painter
  GameState g_;
  Services s_;
  bool setUp_ = false;
  long frame_ = 0;
  // Applied at the set-up, before the first frame.
  int depth_ = 16;
  bool audio_ = true;
  std::int32_t hiScore_ = 0;
};

// Exit codes of a whole scenario run.
inline constexpr int kScenarioDone = 0;
inline constexpr int kScenarioOutputFailed = 1;  // a file could not be written or read
inline constexpr int kScenarioBadLine = 2;
inline constexpr int kScenarioExpectationFailed = 3;

// Runs a whole scenario. A bad line stops it; a failed expectation is reported and the
// run goes on. Both go to `err` as "NAME:LINE: message".
int RunScenario(std::istream& in, const std::string& name, std::ostream& out, std::ostream& err,
                TextPainter& text);

// Every command with its arguments and what it does, one a line, from the command table.
std::string ScenarioCommandUsage();

// JSON of one draw call, as in the dump: ["opaque",14,50,60] or ["text",10,5,"..."].
std::string DrawCallJson(const DrawCall& d);
