#pragma once
#include <string>
#include <vector>

// What the game asked of the platform, for the scenario runner and tests.
struct DrawCall {
  enum class Kind { Opaque, Keyed, Text };
  Kind kind;
  int sprite = 0;  // not used for text
  int x = 0;
  int y = 0;
  std::string text;  // 8-bit bytes as the game passed them
};

struct SoundCall {
  enum class Kind { Start, Halt };
  Kind kind;
  int number = 0;
  int repeat = 0;  // start only
};

struct CallTrace {
  std::vector<DrawCall> draws;    // cleared at the start of each frame by the runner
  std::vector<SoundCall> sounds;  // cleared by whoever reads them
};
