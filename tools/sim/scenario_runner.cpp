// The scenario runner: each line of a script carried out on the real game on headless devices.
#include "tools/sim/scenario_runner.h"

#include <charconv>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <vector>

#include "game/frame_loop.h"
#include "game/phases.h"
#include "platform/keyboard.h"
#include "startup/start_game.h"
#include "tools/sim/json_text.h"
#include "tools/sim/png_shot.h"
#include "tools/sim/state_fields.h"

namespace {

// Turns script text into calls on a game running on headless devices and reports what did not
// hold. RunScenario reads the lines, ScenarioScript expands repeat blocks, and
// ScenarioRunner::Execute looks up the first word of each other line in
// ScenarioCommands::kCommands, whose handlers act on the runner. The game starts only when a
// command needs it, in SetUpOnce, so commands marked beforeStart have to precede that. Bad lines
// and output failures travel as exceptions up to RunScenario, while a failed expectation travels
// as a non-empty returned string and lets the run go on.
struct KeyName {
  std::string_view name;
  int code;
};
constexpr KeyName kKeyNames[] = {
    {"Escape", keys::kEscape}, {"Left", keys::kLeft}, {"Right", keys::kRight},
    {"Space", keys::kSpace},   {"S", keys::kS},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line up to its comment: a '#' outside a JSON string, where a backslash escapes the
// next character.
std::string_view WithoutComment(std::string_view line) {
  bool inString = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '#') {
      return line.substr(0, i);
    }
  }
  return line;
}

// A whole decimal number (or 0x hexadecimal) within [low, high].
std::int64_t Number(std::string_view word, std::int64_t low, std::int64_t high) {
  // The sign is taken off here because from_chars accepts no '+', and no '-' for an unsigned type;
  // a second sign, as in --5, is therefore a bad number.
  std::string_view digits = word;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  // The length test leaves a bare 0x to the decimal branch, where parsing stops at the x and the
  // word is refused. 0x1F loses its prefix, which from_chars would not take, and gives 31.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  std::uint64_t magnitude = 0;
  const auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // Requiring end to reach the last character refuses tails such as 12a. The bound on the
  // magnitude lets it be cast to a signed number and negated without overflow.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
      magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    throw ScenarioError("bad number '" + std::string(word) + "'");
  }
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < low || value > high) {
    throw ScenarioError("number " + std::string(word) + " out of range " + std::to_string(low) +
                        " to " + std::to_string(high));
  }
  return value;
}

std::int32_t Int32(std::string_view word) {
  return static_cast<std::int32_t>(Number(word, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max()));
}

std::int64_t AnyNumber(std::string_view word) {
  return Number(word, std::numeric_limits<std::int64_t>::min(),
                std::numeric_limits<std::int64_t>::max());
}

int KeyCode(std::string_view word) {
  for (const auto& k : kKeyNames) {
    if (k.name == word) return k.code;
  }
  // A word starting with a digit is a key code, not the key that bears the digit: 5 means code 5,
  // and 0x20 means 32.
  if (!word.empty() && (word[0] >= '0' && word[0] <= '9')) {
    return static_cast<int>(Number(word, 0, 255));
  }
  throw ScenarioError("unknown key '" + std::string(word) +
                      "' (Escape, Left, Right, Space, S or a code 0 to 0xFF)");
}

// Exactly `count` arguments after the command word.
void Arguments(const std::vector<std::string_view>& w, std::size_t count, std::string_view usage) {
  if (w.size() != count + 1) {
    throw ScenarioError(std::string(w.size() <= count ? "missing argument" : "extra argument") +
                        ": " + std::string(usage));
  }
}

const char* DrawKindName(DrawCall::Kind kind) {
  switch (kind) {
    case DrawCall::Kind::Opaque: return "opaque";
    case DrawCall::Kind::Keyed: return "keyed";
    case DrawCall::Kind::Text: return "text";
  }
  return "?";
}

// The index-th record of a list, from 1; null past its end.
template <typename Record>
const Record* Nth(const RecordList<Record>& list, std::int64_t index) {
  // Script indexes start at 1, so 0 and negatives find nothing without walking the list. With
  // three records, index 3 gives the last and 4 runs off the end to null.
  if (index < 1) return nullptr;
  std::int64_t i = 1;
  for (const auto& record : list) {
    if (i++ == index) return &record;
  }
  return nullptr;
}

std::string Compare(const std::string& name, std::int64_t expected, std::int64_t actual) {
  if (expected == actual) return {};
  return name + ": expected " + std::to_string(expected) + ", got " + std::to_string(actual);
}

}  // namespace

// Splits at blanks once the comment is gone. Each word is a view into the characters of text, not
// a copy, and RestAfter depends on that to find its place again. A blank or comment-only line
// leaves words empty, which Execute treats as nothing to do.
ScenarioLine ParseScenarioLine(std::string_view line) {
  ScenarioLine parsed;
  parsed.text = WithoutComment(line);
  const std::string_view t = parsed.text;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && IsBlank(t[i])) ++i;
    const std::size_t start = i;
    while (i < t.size() && !IsBlank(t[i])) ++i;
    if (i > start) parsed.words.push_back(t.substr(start, i - start));
  }
  return parsed;
}

// The raw text behind a word, blanks included, for arguments that word splitting would cut up. In
// expect draw ["text",4,8,"A B"], index 1 gives all that follows draw.
std::string_view ScenarioLine::RestAfter(std::size_t index) const {
  if (index >= words.size()) return {};
  const std::string_view word = words[index];
  return text.substr(static_cast<std::size_t>(word.data() - text.data()) + word.size());
}

// Pictures become ["opaque",7,40,8] and texts ["text",40,8,"HI"], without blanks, since expect
// draw compares this text character for character with the script's JSON after CompactJson. A
// change of order or format here breaks existing scenarios.
std::string DrawCallJson(const DrawCall& d) {
  std::string out = "[\"";
  out += DrawKindName(d.kind);
  out += "\",";
  if (d.kind != DrawCall::Kind::Text) out += std::to_string(d.sprite) + ",";
  out += std::to_string(d.x) + "," + std::to_string(d.y);
  if (d.kind == DrawCall::Kind::Text) {
    // Two appends, not "," + text: GCC 12 at -O3 warns falsely of an overlap in the latter.
    out += ",";
    out += JsonStringFromCp1252(d.text);
  }
  out += "]";
  return out;
}

ScenarioRunner::ScenarioRunner(TextPainter& text) : text_(text, trace_), s_(devices_, text_) {
  s_.random.SetMode(Random::Mode::Never);
}

// Starts the game on first need; later calls return at once. The flag goes up before StartGame, so
// a start that throws is not tried a second time.
void ScenarioRunner::SetUpOnce() {
  if (setUp_) return;
  setUp_ = true;
  // The program's own start-up on the headless devices, with the options the scenario
  // chose in place of a settings file and the options window: full screen, at the
  // scenario's depth, unpaced. With sound on, voices are tracked as the game starts and
  // stops them; nothing is heard.
  devices_.SetDisplayDepth(depth_);
  devices_.SetFullScreenDepth(depth_);
  devices_.SetPaced(false);
  s_.trace = &trace_;
  GivenOptions options;
  options.Give(&GameState::useAudio, audio_ ? 1 : 0).Give(&GameState::hiScore, hiScore_);
  if (!StartGame(g_, s_, options)) {
    std::string why = "the game did not start";
    for (const auto& m : devices_.messages) why += ": " + m;
    throw ScenarioError(why);
  }
}

GameState& ScenarioRunner::State() {
  SetUpOnce();
  return g_;
}

Services& ScenarioRunner::GameServices() {
  SetUpOnce();
  return s_;
}

// Returns the frames really run, which is below count when the game quits on the way. A count of 0
// still starts the game.
long ScenarioRunner::RunFrames(long count) {
  SetUpOnce();
  long ran = 0;
  // `done` is tested only between frames, as the frame loop does.
  while (ran < count && g_.done != kDoneQuit) {
    // Draws are kept for one frame only: after run 10 they are those of the tenth. Sound calls are
    // not cleared here and pile up until TakeSoundCallsJson empties them.
    trace_.draws.clear();
    RunFrame(g_, s_);
    ++frame_;
    ++ran;
    // The end of the run, as the program makes it before it writes the settings.
    if (g_.done == 2) RaiseBestScore(g_);
  }
  return ran;
}

// Reading empties the record, so dump and expect sounds each see the calls made since either last
// took them. A start followed by a halt reads [["start",3,1],["halt",3]], and a second take right
// after gives [].
std::string ScenarioRunner::TakeSoundCallsJson() {
  std::string out = "[";
  bool first = true;
  for (const auto& c : trace_.sounds) {
    if (!first) out += ",";
    first = false;
    if (c.kind == SoundCall::Kind::Start) {
      out += "[\"start\"," + std::to_string(c.number) + "," + std::to_string(c.repeat) + "]";
    } else {
      out += "[\"halt\"," + std::to_string(c.number) + "]";
    }
  }
  out += "]";
  trace_.sounds.clear();
  return out;
}

// Builds the line from the field tables: state fields become named members, while each invader and
// bomb becomes a bare array whose positions follow InvaderFields and BombFields, so reordering
// those changes the format. The sound calls are taken, not just read, so a dump leaves none for an
// expect sounds right after it.
std::string ScenarioRunner::DumpJson() {
  SetUpOnce();
  std::string out = "{\"frame\":" + std::to_string(frame_);
  for (const auto& f : StateFields()) {
    out += ",\"";
    out += f.name;
    out += "\":" + std::to_string(g_.*f.member);
  }
  out += ",\"invaders\":[";
  bool first = true;
  for (const Invader& inv : g_.invaders) {
    if (!first) out += ",";
    first = false;
    out += "[";
    bool firstField = true;
    for (const auto& f : InvaderFields()) {
      if (!firstField) out += ",";
      firstField = false;
      out += std::to_string(inv.*f.member);
    }
    out += "]";
  }
  out += "],\"bombs\":[";
  first = true;
  for (const Bomb& b : g_.bombs) {
    if (!first) out += ",";
    first = false;
    out += "[";
    bool firstField = true;
    for (const auto& f : BombFields()) {
      if (!firstField) out += ",";
      firstField = false;
      out += std::to_string(b.*f.member);
    }
    out += "]";
  }
  out += "],\"sound_calls\":" + TakeSoundCallsJson() + ",\"draws\":[";
  first = true;
  for (const auto& d : trace_.draws) {
    if (!first) out += ",";
    first = false;
    out += DrawCallJson(d);
  }
  out += "]}";
  return out;
}

// The commands, one row each: the table is the parser's whole knowledge of them.
struct ScenarioCommands {
  using Handler = std::string (*)(ScenarioRunner& r, const ScenarioLine& line, std::ostream& out);
  struct Command {
    std::string_view name;
    // Words after the name, checked before the handler runs; kSomeArguments (-1) when the
    // handler tells its forms apart itself.
    int arguments;
    std::string_view usage;  // as shown in errors and in the usage text
    std::string_view effect;
    bool beforeStart;  // only before the first command that uses the game
    // Returns an empty string, or the text of a failed expectation; a line that cannot be carried
    // out throws.
    Handler handler;
  };

  static std::string Depth(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    const auto d = Number(l.words[1], 0, 64);
    if (d != 16 && d != 32) throw ScenarioError("depth must be 16 or 32");
    // Only kept until SetUpOnce passes it on; set later it would change nothing, which is why
    // depth, audio and hiscore are marked beforeStart.
    r.depth_ = static_cast<int>(d);
    return {};
  }

  static std::string Audio(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    if (l.words[1] != "on" && l.words[1] != "off") throw ScenarioError("audio takes on or off");
    r.audio_ = l.words[1] == "on";
    return {};
  }

  static std::string HiScore(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    r.hiScore_ = Int32(l.words[1]);
    return {};
  }

  // The seed form is singled out first because it alone takes a second argument. The game is not
  // started here, so depth, audio and hiscore may still follow.
  static std::string Rng(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    const auto& w = l.words;
    if (w.size() >= 2 && w[1] == "seed") {
      Arguments(w, 2, "rng seed N");
      r.s_.random.Seed(static_cast<std::uint32_t>(Number(w[2], 0, 0xFFFFFFFFll)));
      return {};
    }
    Arguments(w, 1, "rng never|always|seed N");
    if (w[1] == "never") {
      r.s_.random.SetMode(Random::Mode::Never);
    } else if (w[1] == "always") {
      r.s_.random.SetMode(Random::Mode::Always);
    } else {
      throw ScenarioError("rng takes never, always or seed N");
    }
    return {};
  }

  static std::string Press(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    r.devices_.SetKey(KeyCode(l.words[1]), l.words[0] == "press");
    return {};
  }

  static std::string Run(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    r.RunFrames(static_cast<long>(Number(l.words[1], 0, std::numeric_limits<std::int32_t>::max())));
    return {};
  }

  static std::string Set(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    const StateField* f = FindStateField(l.words[1]);
    if (!f) throw ScenarioError("no integer field '" + std::string(l.words[1]) + "' in the game state");
    const std::int32_t value = Int32(l.words[2]);
    r.State().*f->member = value;
    return {};
  }

  static std::string SetInvader(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    const auto& w = l.words;
    r.SetUpOnce();
    const auto index = Number(w[1], 1, std::numeric_limits<std::int32_t>::max());
    const InvaderField* f = FindInvaderField(w[2]);
    if (!f) throw ScenarioError("no invader field '" + std::string(w[2]) + "'");
    const std::int32_t value = Int32(w[3]);
    auto& invaders = r.g_.invaders;
    // Checked before std::advance, which must not step beyond the list. Index 1 is begin() itself,
    // hence the index - 1 steps.
    if (static_cast<std::size_t>(index) > invaders.Size()) {
      throw ScenarioError("no invader " + std::to_string(index) + " (the list holds " +
                          std::to_string(invaders.Size()) + ")");
    }
    auto it = invaders.begin();
    std::advance(it, index - 1);
    (*it).*f->member = value;
    return {};
  }

  static std::string AddBomb(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    const std::int32_t x = Int32(l.words[1]);
    const std::int32_t y = Int32(l.words[2]);
    r.SetUpOnce();
    // Records go in after the cursor: walk it to the last record so the bomb is appended,
    // and the cursor ends where a pass would leave it.
    auto& bombs = r.g_.bombs;
    bombs.RewindCursor();
    while (bombs.StepCursor()) {
    }
    Bomb& b = bombs.InsertRecord();
    b.x = x;
    b.y = y;
    return {};
  }

  static std::string Dump(ScenarioRunner& r, const ScenarioLine&, std::ostream& out) {
    out << r.DumpJson() << '\n';
    return {};
  }

  static std::string Shot(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    r.SetUpOnce();
    std::string error;
    // Thrown as OutputError, which RunScenario turns into kScenarioOutputFailed rather than
    // kScenarioBadLine: the trouble is the file, not the form of the line.
    if (!WritePngShot(r.s_.screen, std::string(l.words[1]), error)) throw OutputError(error);
    return {};
  }

  // A check that does not hold is the scenario's verdict, not a bad line: it is reported
  // and the run goes on, also when the check itself is malformed.
  static std::string Expect(ScenarioRunner& r, const ScenarioLine& l, std::ostream&) {
    // Kept outside the try: a game that does not start must end the run, and inside it the catch
    // would turn that into one more failed check.
    r.SetUpOnce();
    try {
      return Check(r, l);
    } catch (const ScenarioError& e) {
      return e.what();
    }
  }

  // Returns why the check fails, or an empty string when it holds. Words with a form of their own
  // are tried before state fields, so a state field called count or frame could not be reached by
  // name. AnyNumber reads 64-bit values, so an expected value beyond 32 bits is reported as
  // unequal instead of refused.
  static std::string Check(ScenarioRunner& r, const ScenarioLine& l) {
    const auto& w = l.words;
    if (w.size() < 2) return "usage: expect FIELD VALUE";
    const std::string what(w[1]);
    const GameState& g = r.g_;

    if (what == "invader" || what == "bomb") {
      if (w.size() != 5) return "usage: expect " + what + " I FIELD VALUE";
      const std::int64_t index = AnyNumber(w[2]);
      const std::string field(w[3]);
      const std::int64_t value = AnyNumber(w[4]);
      const std::string name = what + " " + std::to_string(index) + " " + field;
      if (what == "invader") {
        const Invader* inv = Nth(g.invaders, index);
        const InvaderField* f = FindInvaderField(field);
        if (!inv) return "no invader " + std::to_string(index);
        if (!f) return "no invader field " + field;
        return Compare(name, value, inv->*f->member);
      }
      const Bomb* b = Nth(g.bombs, index);
      const BombField* f = FindBombField(field);
      if (!b) return "no bomb " + std::to_string(index);
      if (!f) return "no bomb field " + field;
      return Compare(name, value, b->*f->member);
    }
    if (what == "count") {
      if (w.size() != 4) return "usage: expect count invaders|bombs|draws N";
      const std::string list(w[2]);
      const std::int64_t value = AnyNumber(w[3]);
      if (list == "invaders") return Compare("count invaders", value, g.invaders.Size());
      if (list == "bombs") return Compare("count bombs", value, g.bombs.Size());
      if (list == "draws") {
        return Compare("count draws", value, static_cast<std::int64_t>(r.trace_.draws.size()));
      }
      return "no list " + list;
    }
    if (what == "draw" || what == "nodraw") {
      // Taken from the raw line, not from words, since a JSON string may hold blanks. The script
      // may write ["text", 4, 8, "A B"]; compacted it is ["text",4,8,"A B"], and only the blank in
      // the string stays.
      const std::string wanted = CompactJson(l.RestAfter(1));
      bool found = false;
      for (const auto& d : r.trace_.draws) found = found || DrawCallJson(d) == wanted;
      if (found == (what == "draw")) return {};
      return what == "draw" ? "the last frame did not draw " + wanted
                            : "the last frame drew " + wanted;
    }
    if (what == "sounds") {
      const std::string wanted = CompactJson(l.RestAfter(1));
      // The calls are used up even when the comparison fails, so a later expect sounds starts from
      // here.
      const std::string actual = r.TakeSoundCallsJson();
      if (wanted == actual) return {};
      return "sounds: expected " + wanted + ", got " + actual;
    }

    if (w.size() != 3) return "usage: expect FIELD VALUE";
    const std::int64_t value = AnyNumber(w[2]);
    if (what == "frame") return Compare("frame", value, r.Frame());
    const StateField* f = FindStateField(what);
    if (!f) return "no field " + what;
    return Compare(what, value, g.*f->member);
  }

  // A whole scenario's run carries out `repeat` and its `end` itself; one that reaches
  // here has no block around it.
  static std::string Block(ScenarioRunner&, const ScenarioLine& l, std::ostream&) {
    if (l.words[0] == "end") throw ScenarioError("end without its repeat");
    throw ScenarioError("repeat needs a whole scenario's run");
  }

  static constexpr int kSomeArguments = -1;
  static constexpr Command kCommands[] = {
      {"depth", 1, "depth 16|32", "display depth (default 16)", true, Depth},
      {"audio", 1, "audio on|off",
       "sound store present or not (default on; voices are tracked, nothing is heard)", true,
       Audio},
      {"hiscore", 1, "hiscore N", "best score as if read from the settings", true, HiScore},
      {"rng", kSomeArguments, "rng never|always|seed N",
       "RandomUpTo(n) gives 0, gives n, or seeded draws (default never)", false, Rng},
      {"press", 1, "press KEY",
       "the key is down in the snapshots from the next frame on; KEY is Escape, Left, Right, "
       "Space, S or a code such as 0x1F",
       false, Press},
      {"release", 1, "release KEY", "the key is up from the next frame on", false, Press},
      {"run", 1, "run N", "N whole frames; none once done is 2", false, Run},
      {"set", 2, "set FIELD VALUE", "an integer field of the game state, by its name", false, Set},
      {"invader", 3, "invader I x|y|dead|image|points VALUE",
       "a field of the I-th invader in list order, from 1", false, SetInvader},
      {"bomb", 2, "bomb X Y", "appends a bomb at the end of the list", false, AddBomb},
      {"dump", 0, "dump", "one line of JSON: the frame, the state, the lists, sounds, draws", false,
       Dump},
      {"shot", 1, "shot FILE", "the back buffer as a player sees it, as a 24-bit PNG", false, Shot},
      {"expect", kSomeArguments,
       "expect FIELD VALUE | frame N | invader I FIELD VALUE | bomb I x|y VALUE | "
       "count invaders|bombs|draws N | draw JSON | nodraw JSON | sounds JSON",
       "checks the game as it stands; one that fails is reported with its line and the run "
       "goes on",
       false, Expect},
      {"repeat", 1, "repeat N", "the lines up to the matching end, N times (blocks may nest)",
       false, Block},
      {"end", 0, "end", "closes the innermost repeat", false, Block},
  };

  static const Command* Find(std::string_view name) {
    for (const Command& c : kCommands) {
      if (c.name == name) return &c;
    }
    return nullptr;
  }
};

// Carries out one line and returns its handler's verdict. Position and argument count are checked
// here, so handlers with a fixed count may index words directly: set, with 2 arguments, can count
// on words[2].
std::string ScenarioRunner::Execute(std::string_view line, std::ostream& out) {
  const ScenarioLine parsed = ParseScenarioLine(line);
  if (parsed.words.empty()) return {};
  const auto* command = ScenarioCommands::Find(parsed.words[0]);
  if (!command) throw ScenarioError("unknown command '" + std::string(parsed.words[0]) + "'");
  if (command->beforeStart && setUp_) {
    throw ScenarioError(std::string(command->name) +
                        " must come before the first command that uses the game");
  }
  if (command->arguments != ScenarioCommands::kSomeArguments) {
    Arguments(parsed.words, static_cast<std::size_t>(command->arguments), command->usage);
  }
  return command->handler(*this, parsed, out);
}

std::string ScenarioCommandUsage() {
  std::string text;
  for (const auto& c : ScenarioCommands::kCommands) {
    text += "  ";
    text += c.usage;
    text += "\n      ";
    text += c.effect;
    if (c.beforeStart) text += "; before the first command that uses the game";
    text += "\n";
  }
  return text;
}

namespace {

// The most times a `repeat` may run its lines: far beyond any scenario's need, short of a
// run that never ends.
constexpr std::int64_t kMaxRepeats = 1000000;

// Keeps the place in the file, from 1, since a repeat runs lines more than once and reports still
// have to name them.
struct NumberedLine {
  long number;
  std::string text;
};

// A whole scenario's lines run in order, a `repeat N` block N times. `current` is the line
// being carried out, for the report of what it threw.
class ScenarioScript {
 public:
  // Takes over the lines but holds the runner, name and streams by reference, so these must
  // outlive the script.
  ScenarioScript(std::vector<NumberedLine> lines, ScenarioRunner& runner, const std::string& name,
                 std::ostream& out, std::ostream& err)
      : lines_(std::move(lines)), runner_(runner), name_(name), out_(out), err_(err) {}

  void RunAll() { RunLines(0, lines_.size()); }
  long Current() const { return current_; }
  bool ExpectationFailed() const { return expectationFailed_; }

 private:
  static bool Opens(const ScenarioLine& l) { return !l.words.empty() && l.words[0] == "repeat"; }
  static bool Closes(const ScenarioLine& l) { return !l.words.empty() && l.words[0] == "end"; }

  // The index of the `end` that closes the block opened at `open`.
  std::size_t MatchingEnd(std::size_t open) {
    // Counts the blocks open inside this one. For repeat, repeat, end, end searched from the
    // first, depth goes to 1, the first end finds 1 and lowers it to 0, and the second finds 0 and
    // matches.
    int depth = 0;
    for (std::size_t i = open + 1; i < lines_.size(); ++i) {
      const ScenarioLine l = ParseScenarioLine(lines_[i].text);
      if (Opens(l)) ++depth;
      if (Closes(l) && depth-- == 0) {
        // Points the report at the end line while its arguments are checked, then back at the
        // repeat.
        current_ = lines_[i].number;
        Arguments(l.words, 0, "end");
        current_ = lines_[open].number;
        return i;
      }
    }
    throw ScenarioError("repeat without its end");
  }

  // Runs the lines from begin up to but not including end, calling itself for each turn of a
  // block, which is how nested blocks work.
  void RunLines(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      current_ = lines_[i].number;
      const ScenarioLine l = ParseScenarioLine(lines_[i].text);
      if (!Opens(l)) {
        if (const std::string failed = runner_.Execute(lines_[i].text, out_); !failed.empty()) {
          // Flushing first keeps the dumps written so far ahead of this message when both streams
          // go to one place.
          out_.flush();
          err_ << name_ << ":" << current_ << ": " << failed << '\n';
          expectationFailed_ = true;
        }
        continue;
      }
      Arguments(l.words, 1, "repeat N");
      const std::int64_t times = Number(l.words[1], 0, kMaxRepeats);
      // Found before the first turn, so a missing end is reported even with repeat 0 and before
      // the block has any effect. With 0 turns the lines inside are not carried out, so a bad
      // command among them goes unreported.
      const std::size_t close = MatchingEnd(i);
      for (std::int64_t n = 0; n < times; ++n) RunLines(i + 1, close);
      // Lands on the end line, which the loop's ++i steps over; only an end without a repeat
      // reaches Execute.
      i = close;
    }
  }

  std::vector<NumberedLine> lines_;
  ScenarioRunner& runner_;
  const std::string& name_;
  std::ostream& out_;
  std::ostream& err_;
  long current_ = 0;
  bool expectationFailed_ = false;
};

}  // namespace

int RunScenario(std::istream& in, const std::string& name, std::ostream& out, std::ostream& err,
                TextPainter& text) {
  std::vector<NumberedLine> lines;
  std::string line;
  // All lines are read before the first one runs, since a repeat has to look ahead for its end and
  // go back.
  for (long number = 1; std::getline(in, line); ++number) {
    // On files with CRLF line ends getline can leave the '\r', which IsBlank does not count as a
    // blank, so it would stick to the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back({number, line});
  }
  if (in.bad()) {
    err << name << ": read error\n";
    return kScenarioOutputFailed;
  }
  ScenarioRunner runner(text);
  ScenarioScript script(std::move(lines), runner, name, out, err);
  try {
    script.RunAll();
  } catch (const ScenarioError& e) {
    // A bad line ends the run and decides the result, even if expectations failed before it.
    out.flush();
    err << name << ":" << script.Current() << ": " << e.what() << '\n';
    return kScenarioBadLine;
  } catch (const OutputError& e) {
    out.flush();
    err << name << ":" << script.Current() << ": " << e.what() << '\n';
    return kScenarioOutputFailed;
  }
  out.flush();
  // Tested after the flush, when buffered text has been handed on; lost output outweighs a failed
  // expectation.
  if (!out.good()) return kScenarioOutputFailed;
  return script.ExpectationFailed() ? kScenarioExpectationFailed : kScenarioDone;
}
