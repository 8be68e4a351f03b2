#pragma once
// A whole game on headless devices: real asset registration, real sprite store, a sound
// store that plays nothing audible, and a call trace of what the game drew and played.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/catalogue.h"
#include "game/frame_loop.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "platform/call_trace.h"
#include "platform/headless/headless_devices.h"
#include "platform/keyboard.h"
#include "platform/kit/recording_text_painter.h"
#include "platform/services.h"
#include "platform/sound_store.h"
#include "platform/sprite_store.h"
#include "platform/text_painter.h"
#include "startup/start_game.h"

// Records every text operation as a short line, so tests can read order and arguments.
class RecordingText final : public TextPainter {
 public:
  std::vector<std::string> ops;
  bool openResult = true;

  bool OpenText(BackBuffer&) override {
    ops.push_back("open");
    return openResult;
  }
  void SetTransparentBackground() override { ops.push_back("transparent"); }
  void SetTextColor(int r, int g, int b) override {
    ops.push_back("colour " + std::to_string(r) + " " + std::to_string(g) + " " +
                  std::to_string(b));
  }
  void SetPen(int x, int y) override {
    ops.push_back("pen " + std::to_string(x) + " " + std::to_string(y));
  }
  void DrawString(std::string_view bytes) override { ops.push_back("text " + std::string(bytes)); }
  void CloseText() override { ops.push_back("close"); }
};

struct Spot {
  int x = 0;
  int y = 0;
};

class PlayFixture : public ::testing::Test {
 protected:
  HeadlessDevices devices;
  RecordingText text;
  CallTrace trace;
  RecordingTextPainter tracedText{text, trace};
  Services s{devices, tracedText};
  GameState g;

  PlayFixture() {
    devices.SetPaced(false);
    s.trace = &trace;
    s.random.SetMode(Random::Mode::Never);
    SetFirstValues(g);
  }

  // The state in which the first frame runs, reached by the program's own start-up with
  // the flags given outright. The sound store exists also with sound off, so that any
  // sound call the game made would show in the trace.
  // Every call starts over from the program's first frame, so table cases can share a
  // fixture.
  void Start(bool audio = true) {
    g.score = g.hiScore = 0;
    g.marchTick = g.animTick = g.invaderFrame = 0;
    g.dropPending = 0;
    g.shipActive = g.shipX = g.shipFrame = 0;
    s.random.SetMode(Random::Mode::Never);
    trace.draws.clear();
    text.ops.clear();
    GivenOptions options;
    options.Give(&GameState::useAudio, audio ? 1 : 0);
    ASSERT_TRUE(StartGame(g, s, options));
    if (!audio) s.sounds = std::make_unique<SoundStore>();
    trace.sounds.clear();
  }

  void Frame() {
    trace.draws.clear();
    text.ops.clear();
    RunFrame(g, s);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Key(int code, bool down) { devices.SetKey(code, down); }

  // The n-th invader in list order, 1-based (row 1 is 1 to 10).
  Invader& InvaderAt(int n) {
    auto it = g.invaders.begin();
    for (int i = 1; i < n; ++i) ++it;
    return *it;
  }
  int SpriteOf(const Invader& invader) const { return invader.image + g.invaderFrame; }

  // Replaces the formation by one live invader.
  Invader& OnlyInvader(int x, int y, int image = SpriteInvaderLow, int points = 10) {
    g.invaders.EmptyList();
    return AddInvader(x, y, image, points);
  }
  Invader& AddInvader(int x, int y, int image = SpriteInvaderLow, int points = 10) {
    Invader& invader = g.invaders.InsertRecord();
    invader = Invader{x, y, 0, image, points};
    return invader;
  }
  Bomb& AddBomb(int x, int y) {
    Bomb& bomb = g.bombs.InsertRecord();
    bomb = Bomb{x, y};
    return bomb;
  }

  std::vector<DrawCall> DrawsOf(int sprite) const {
    std::vector<DrawCall> out;
    for (const DrawCall& d : trace.draws) {
      if (d.kind != DrawCall::Kind::Text && d.sprite == sprite) out.push_back(d);
    }
    return out;
  }
  int InvaderDraws() const {
    int n = 0;
    for (const DrawCall& d : trace.draws) {
      if (d.kind == DrawCall::Kind::Opaque && d.sprite >= SpriteInvaderTop &&
          d.sprite <= SpriteInvaderLow + 1) {
        ++n;
      }
    }
    return n;
  }
  bool Drew(DrawCall::Kind kind, int sprite, int x, int y) const {
    for (const DrawCall& d : trace.draws) {
      if (d.kind == kind && d.sprite == sprite && d.x == x && d.y == y) return true;
    }
    return false;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const DrawCall& d : trace.draws) {
      if (d.kind == DrawCall::Kind::Text) out.push_back(d.text);
    }
    return out;
  }
  // "start N R" / "halt N", in call order; clears the sound trace.
  std::vector<std::string> TakeSounds() {
    std::vector<std::string> out;
    for (const SoundCall& c : trace.sounds) {
      out.push_back(c.kind == SoundCall::Kind::Start
                        ? "start " + std::to_string(c.number) + " " + std::to_string(c.repeat)
                        : "halt " + std::to_string(c.number));
    }
    trace.sounds.clear();
    return out;
  }

  // A place for the shot wholly inside the rectangle of `sprite` at (x, y) where it
  // collides, as near the middle as the picture allows; none when the picture has no
  // pixel for it.
  std::optional<Spot> ShotSpotOn(int sprite, int x, int y) {
    const SpriteStore::Sprite* a = s.sprites.Find(sprite);
    const SpriteStore::Sprite* shot = s.sprites.Find(SpriteShot);
    if (a == nullptr || shot == nullptr) return std::nullopt;
    const int maxDx = a->width - shot->width;
    const int maxDy = a->height - shot->height;
    std::optional<Spot> best;
    int bestDistance = 0;
    for (int dy = 0; dy <= maxDy; ++dy) {
      for (int dx = 0; dx <= maxDx; ++dx) {
        if (SpritesCollide(s, sprite, x, y, SpriteShot, x + dx, y + dy) == 0) continue;
        const int distance = std::abs(2 * dx - maxDx) + std::abs(2 * dy - maxDy);
        if (!best || distance < bestDistance) {
          best = Spot{x + dx, y + dy};
          bestDistance = distance;
        }
      }
    }
    return best;
  }

  // Puts the shot where it hits the n-th invader with the current animation frame.
  void AimAt(int n) {
    const Invader& invader = InvaderAt(n);
    const auto spot = ShotSpotOn(SpriteOf(invader), invader.x, invader.y);
    ASSERT_TRUE(spot.has_value()) << "invader " << n;
    g.shotX = spot->x;
    g.shotY = spot->y;
  }

  // The first place, top row first, where `b` collides with `a` at (ax, ay).
  std::optional<Spot> TouchSpot(int a, int ax, int ay, int b) {
    const SpriteStore::Sprite* sa = s.sprites.Find(a);
    const SpriteStore::Sprite* sb = s.sprites.Find(b);
    if (sa == nullptr || sb == nullptr) return std::nullopt;
    for (int y = ay - sb->height; y <= ay + sa->height; ++y) {
      for (int x = ax - sb->width; x <= ax + sa->width; ++x) {
        if (SpritesCollide(s, a, ax, ay, b, x, y) != 0) return Spot{x, y};
      }
    }
    return std::nullopt;
  }
};
