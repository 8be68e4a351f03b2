#pragma once
// Everything before the first frame, and where a run's options come from.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "startup/options_window.h"

class Devices;
struct Services;

// Where a run's options come from before the devices start: the settings file and the
// options window for the program, fixed values for the simulator and the tests.
class OptionsSource {
 public:
  virtual ~OptionsSource() = default;
  // Fills useKeys, useAudio, useWin and hiScore.
  virtual void ReadSettings(GameState& g) = 0;
  // The player's last word on the flags; anything but Start Game ends the run before any
  // frame, without writing the settings.
  virtual OptionsAnswer ChooseOptions(GameState& g, Devices& devices) = 0;
};

// The program's: Quendrix.ini in `directory`, then the options window.
class SettingsFileAndOptionsWindow final : public OptionsSource {
 public:
  explicit SettingsFileAndOptionsWindow(std::string directory) : directory_(std::move(directory)) {}
  void ReadSettings(GameState& g) override;
  OptionsAnswer ChooseOptions(GameState& g, Devices& devices) override;
  // False when the file was there but could not be read: the end of the run leaves it.
  bool MayWriteAtEnd() const { return mayWrite_; }

 private:
  std::string directory_;
  bool mayWrite_ = true;
};

// Options given outright: no file is read and no window is shown. Every setting has its
// default (startup/settings_keys.h) but those given here.
class GivenOptions final : public OptionsSource {
 public:
  // `setting` is one of the settings' fields, e.g. &GameState::useAudio.
  GivenOptions& Give(std::int32_t GameState::*setting, std::int32_t value) {
    given_.emplace_back(setting, value);
    return *this;
  }
  void ReadSettings(GameState& g) override;
  OptionsAnswer ChooseOptions(GameState&, Devices&) override { return {OptionsAnswer::StartGame}; }

 private:
  std::vector<std::pair<std::int32_t GameState::*, std::int32_t>> given_;
};

// How the start of a run ended; true when play may begin.
struct GameStart {
  enum Kind {
    Started,
    OptionsClosed,      // the player closed the options window
    NoOptionsWindow,    // it could not be made: no display
    DeviceFailed,       // a device or the screen failed, and its message was shown
  };
  Kind kind;
  explicit operator bool() const { return kind == Started; }
};

// Everything before the first frame, in the program's order: first values, the settings,
// the options window, the devices and the screen, the game's pictures and sounds, the
// first wave. Used alike by the program, the simulator and the tests. Anything but
// Started means the run must end now without writing the settings.
GameStart StartGame(GameState& g, Services& s, OptionsSource& options);
