#include "tools/sim/scenario_runner.h"

#include <charconv>
#include <istream>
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

// A failed file write is not the scenario's fault; it ends the run with its own code.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct KeyName {
  std::string_view name;
  int code;
};
constexpr KeyName kKeyNames[] = {
    {"Escape", keys::kEscape}, {"Left", keys::kLeft}, {"Right", keys::kRight},
    {"Space", keys::kSpace},   {"S", keys::kS},
};

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A whole decimal number (or 0x hexadecimal) within [low, high].
std::int64_t Number(std::string_view word, std::int64_t low, std::int64_t high) {
  std::string_view digits = word;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  std::uint64_t magnitude = 0;
  const auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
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

int KeyCode(std::string_view word) {
  for (const auto& k : kKeyNames) {
    if (k.name == word) return k.code;
  }
  if (!word.empty() && (word[0] >= '0' && word[0] <= '9')) {
    return static_cast<int>(Number(word, 0, 255));
  }
  throw ScenarioError("unknown key '" + std::string(word) +
                      "' (Escape, Left, Right, Space, S or a code 0 to 0xFF)");
}

void Arguments(const std::vector<std::string_view>& w, std::size_t count, const char* usage) {
  if (w.size() != count + 1) {
    throw ScenarioError(std::string(w.size() <= count ? "missing argument" : "extra argument") +
                        ": " + usage);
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

}  // namespace

std::string DrawCallJson(const DrawCall& d) {
  std::string out = "[\"";
  out += DrawKindName(d.kind);
  out += "\",";
  if (d.kind != DrawCall::Kind::Text) out += std::to_string(d.sprite) + ",";
  out += std::to_string(d.x) + "," + std::to_string(d.y);
  if (d.kind == DrawCall::Kind::Text) out += "," + JsonStringFromCp1252(d.text);
  out += "]";
  return out;
}

ScenarioRunner::ScenarioRunner(TextPainter& text) : s_(devices_, text) {
  s_.random.SetMode(Random::Mode::Never);
}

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
  options.useAudio = audio_ ? 1 : 0;
  options.hiScore = hiScore_;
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

long ScenarioRunner::RunFrames(long count) {
  SetUpOnce();
  long ran = 0;
  // `done` is tested only between frames, as the frame loop does.
  while (ran < count && g_.done != 2) {
    trace_.draws.clear();
    RunFrame(g_, s_);
    ++frame_;
    ++ran;
  }
  return ran;
}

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
    out += "[" + std::to_string(b.x) + "," + std::to_string(b.y) + "]";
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

void ScenarioRunner::Execute(std::string_view line, std::ostream& out) {
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  const auto w = Words(line);
  if (w.empty()) return;
  const std::string_view command = w[0];

  auto beforeFirstFrame = [&](const char* what) {
    if (setUp_) {
      throw ScenarioError(std::string(what) + " must come before the first command that uses the game");
    }
  };

  if (command == "depth") {
    Arguments(w, 1, "depth 16|32");
    beforeFirstFrame("depth");
    const auto d = Number(w[1], 0, 64);
    if (d != 16 && d != 32) throw ScenarioError("depth must be 16 or 32");
    depth_ = static_cast<int>(d);
  } else if (command == "audio") {
    Arguments(w, 1, "audio on|off");
    beforeFirstFrame("audio");
    if (w[1] != "on" && w[1] != "off") throw ScenarioError("audio takes on or off");
    audio_ = w[1] == "on";
  } else if (command == "hiscore") {
    Arguments(w, 1, "hiscore N");
    beforeFirstFrame("hiscore");
    hiScore_ = Int32(w[1]);
  } else if (command == "rng") {
    if (w.size() >= 2 && w[1] == "seed") {
      Arguments(w, 2, "rng seed N");
      s_.random.Seed(static_cast<std::uint32_t>(Number(w[2], 0, 0xFFFFFFFFll)));
    } else {
      Arguments(w, 1, "rng never|always|seed N");
      if (w[1] == "never") {
        s_.random.SetMode(Random::Mode::Never);
      } else if (w[1] == "always") {
        s_.random.SetMode(Random::Mode::Always);
      } else {
        throw ScenarioError("rng takes never, always or seed N");
      }
    }
  } else if (command == "press" || command == "release") {
    Arguments(w, 1, "press|release KEY");
    devices_.SetKey(KeyCode(w[1]), command == "press");
  } else if (command == "run") {
    Arguments(w, 1, "run N");
    RunFrames(static_cast<long>(Number(w[1], 0, std::numeric_limits<std::int32_t>::max())));
  } else if (command == "set") {
    Arguments(w, 2, "set FIELD VALUE");
    const StateField* f = FindStateField(w[1]);
    if (!f) throw ScenarioError("no integer field '" + std::string(w[1]) + "' in the game state");
    const std::int32_t value = Int32(w[2]);
    State().*f->member = value;
  } else if (command == "invader") {
    Arguments(w, 3, "invader I x|y|dead|image|points VALUE");
    SetUpOnce();
    const auto index = Number(w[1], 1, std::numeric_limits<std::int32_t>::max());
    const InvaderField* f = FindInvaderField(w[2]);
    if (!f) throw ScenarioError("no invader field '" + std::string(w[2]) + "'");
    const std::int32_t value = Int32(w[3]);
    if (static_cast<std::size_t>(index) > g_.invaders.Size()) {
      throw ScenarioError("no invader " + std::to_string(index) + " (the list holds " +
                          std::to_string(g_.invaders.Size()) + ")");
    }
    auto it = g_.invaders.begin();
    std::advance(it, index - 1);
    (*it).*f->member = value;
  } else if (command == "bomb") {
    Arguments(w, 2, "bomb X Y");
    const std::int32_t x = Int32(w[1]);
    const std::int32_t y = Int32(w[2]);
    SetUpOnce();
    // Records go in after the cursor: walk it to the last record so the bomb is appended,
    // and the cursor ends where a pass would leave it.
    g_.bombs.RewindCursor();
    while (g_.bombs.StepCursor()) {
    }
    Bomb& b = g_.bombs.InsertRecord();
    b.x = x;
    b.y = y;
  } else if (command == "dump") {
    Arguments(w, 0, "dump");
    out << DumpJson() << '\n';
  } else if (command == "shot") {
    Arguments(w, 1, "shot FILE");
    SetUpOnce();
    std::string error;
    if (!WritePngShot(s_.screen, std::string(w[1]), error)) throw OutputError(error);
  } else {
    throw ScenarioError("unknown command '" + std::string(command) + "'");
  }
}

int RunScenario(std::istream& in, const std::string& name, std::ostream& out, std::ostream& err,
                TextPainter& text) {
  ScenarioRunner runner(text);
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      runner.Execute(line, out);
    } catch (const ScenarioError& e) {
      out.flush();
      err << name << ":" << number << ": " << e.what() << '\n';
      return 2;
    } catch (const OutputError& e) {
      out.flush();
      err << name << ":" << number << ": " << e.what() << '\n';
      return 1;
    }
  }
  if (in.bad()) {
    err << name << ": read error\n";
    return 1;
  }
  out.flush();
  return out.good() ? 0 : 1;
}
