#pragma once
#include <cstdint>
#include <vector>

#include "platform/keyboard.h"
#include "platform/os_event.h"

// A game controller read as the keyboard it stands in for: the drivers fill a PadState from
// the system's controller (SDL's game controller API, the browser's Gamepad API, both in
// the standard layout) and these turn it into keys, so the game's rules and the options
// window see keys alone.
namespace pad {
// The controls that mean a key, by the standard layout's names.
enum Button : unsigned {
  kSouth = 1u << 0,  // A (Xbox), Cross (PlayStation)
  kBack = 1u << 1,   // Back, Select, Share
  kStart = 1u << 2,
  kDpadUp = 1u << 3,
  kDpadDown = 1u << 4,
  kDpadLeft = 1u << 5,
  kDpadRight = 1u << 6,
};

// Axes run from -32768 to 32767 (SDL's range; the page scales its -1..1 to it), the stick's
// Y positive downwards; the trigger from 0 (let go) to 32767.
inline constexpr int kAxisMax = 32767;
// The stick counts as pushed beyond a quarter of its travel: a worn stick resting off
// centre stays below that, and a light push still moves the cannon.
inline constexpr int kStickDeadZone = 8192;
// The trigger fires once it is pulled a quarter of its way.
inline constexpr int kTriggerThreshold = 8192;

struct PadState {
  unsigned buttons = 0;  // Button bits held
  int leftX = 0;
  int leftY = 0;
  int rightTrigger = 0;
};

// What the controller holds down in play: Left and Right (d-pad or stick), Space (A or
// the right trigger), S (Start) and Escape (Back), each down while its control is held,
// marked in `keys` (0x80) over whatever is held there already. Several pads marking the
// same snapshot act as one keyboard.
void HoldPlayKeys(const PadState& pad, Keyboard::State& keys);
// Every pad's play keys over `keys`; true when any pad holds one.
bool HoldPlayKeys(const std::vector<PadState>& pads, Keyboard::State& keys);

// The options window's keys: up and down (d-pad or stick) move the focus as Shift+Tab
// and Tab do, A chooses as Space does.
enum DialogKey : unsigned {
  kDialogPrevious = 1u << 0,
  kDialogNext = 1u << 1,
  kDialogChoose = 1u << 2,
};
unsigned DialogKeys(const PadState& pad);
// The dialog keys held on any of the pads.
unsigned DialogKeys(const std::vector<PadState>& pads);

// The controllers a driver reads, plugged in and pulled out between readings.
class PadReader {
 public:
  virtual ~PadReader() = default;
  // The pads connected now, each as it stands.
  virtual std::vector<PadState> Read() = 0;
  // True where a pad makes itself known only when it is used (a page's Gamepad API shows
  // none before its first press): a wait for input reads the pads even while none is
  // connected.
  virtual bool ReadWhileNoneConnected() const { return false; }
};

// Turns the dialog keys held by all the pads together, read again and again, into the key
// events they stand for: a press when one goes down, a release when it comes up.
class DialogKeyEvents {
 public:
  void Update(unsigned held, std::vector<OsEvent>& out);

 private:
  unsigned held_ = 0;
};
}  // namespace pad
