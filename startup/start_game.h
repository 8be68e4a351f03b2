#pragma once
#include <cstdint>
#include <string>
#include <utility>

class Devices;
struct GameState;
struct Services;

// Where a run's options come from before the devices start: the settings file and the
// options window for the program, fixed values for the simulator and the tests.
class OptionsSource {
 public:
  virtual ~OptionsSource() = default;
  // Fills useKeys, useAudio, useWin and hiScore.
  virtual void ReadSettings(GameState& g) = 0;
  // The player's last word on the flags; false ends the run before any frame, without
  // writing the settings.
  virtual bool ChooseOptions(GameState& g, Devices& devices) = 0;
};

// The program's: Quendrix.ini in `directory`, then the options window.
class SettingsFileAndOptionsWindow final : public OptionsSource {
 public:
  explicit SettingsFileAndOptionsWindow(std::string directory) : directory_(std::move(directory)) {}
  void ReadSettings(GameState& g) override;
  bool ChooseOptions(GameState& g, Devices& devices) override;
  // False when the file was there but could not be read: the end of the run leaves it.
  bool MayWriteAtEnd() const { return mayWrite_; }

 private:
  std::string directory_;
  bool mayWrite_ = true;
};

// Options given outright: no file is read and no window is shown.
struct GivenOptions final : public OptionsSource {
  std::int32_t useKeys = 0;
  std::int32_t useAudio = 1;
  std::int32_t useWin = 0;
  std::int32_t hiScore = 0;

  void ReadSettings(GameState& g) override;
  bool ChooseOptions(GameState&, Devices&) override { return true; }
};

// Everything before the first frame, in the program's order: first values, the settings,
// the options window, the devices and the screen, the game's pictures and sounds, the
// first wave. Used alike by the program, the simulator and the tests. False when the run
// must end now without writing the settings (the window was closed, a device failed and
// its message was shown).
bool StartGame(GameState& g, Services& s, OptionsSource& options);
