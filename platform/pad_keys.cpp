// A controller's buttons and stick turned into the keys they stand for.
#include "platform/pad_keys.h"

#include <cstddef>

namespace pad {
namespace {
constexpr std::uint8_t kDown = 0x80;

struct ButtonKey {
  unsigned button;
  int key;
};
// Up and down on the d-pad have no entry, so they mark nothing in play.
constexpr ButtonKey kPlayButtons[] = {
    {kDpadLeft, keys::kLeft}, {kDpadRight, keys::kRight}, {kSouth, keys::kSpace},
    {kStart, keys::kS},       {kBack, keys::kEscape},
};

struct DialogEvent {
  unsigned key;
  int code;
  bool shift;
};
constexpr DialogEvent kDialogEvents[] = {
    {kDialogPrevious, keys::kTab, true},
    {kDialogNext, keys::kTab, false},
    {kDialogChoose, keys::kSpace, false},
};

// `code` is used as an index unchecked, so it must lie within the snapshot.
void Mark(Keyboard::State& keys, int code) { keys[static_cast<std::size_t>(code)] = kDown; }
}  // namespace

// Only sets keys, never clears one, so d-pad and stick can mark the same key, or Left and Right
// together. A stick at exactly 8192 still counts as centred.
void HoldPlayKeys(const PadState& pad, Keyboard::State& keys) {
  for (const ButtonKey& b : kPlayButtons)
    if ((pad.buttons & b.button) != 0) Mark(keys, b.key);
  if (pad.leftX < -kStickDeadZone) Mark(keys, keys::kLeft);
  if (pad.leftX > kStickDeadZone) Mark(keys, keys::kRight);
  if (pad.rightTrigger > kTriggerThreshold) Mark(keys, keys::kSpace);
}

// The pads mark a blank snapshot first, so the result tells their keys from those already held in
// `keys`.
bool HoldPlayKeys(const std::vector<PadState>& pads, Keyboard::State& keys) {
  Keyboard::State held{};
  for (const PadState& p : pads) HoldPlayKeys(p, held);
  bool any = false;
  for (std::size_t i = 0; i < held.size(); ++i) {
    // Skipping zeros keeps a key held on the keyboard from being erased.
    if (held[i] == 0) continue;
    keys[i] = held[i];
    any = true;
  }
  return any;
}

unsigned DialogKeys(const std::vector<PadState>& pads) {
  unsigned held = 0;
  for (const PadState& p : pads) held |= DialogKeys(p);
  return held;
}

unsigned DialogKeys(const PadState& pad) {
  unsigned held = 0;
  if ((pad.buttons & kDpadUp) != 0 || pad.leftY < -kStickDeadZone) held |= kDialogPrevious;
  if ((pad.buttons & kDpadDown) != 0 || pad.leftY > kStickDeadZone) held |= kDialogNext;
  if ((pad.buttons & kSouth) != 0) held |= kDialogChoose;
  return held;
}

// Appends to `out` only what changed since the last call: going from kDialogPrevious (1) to
// kDialogNext (2) gives KeyUp with shift, then KeyDown without.
void DialogKeyEvents::Update(unsigned held, std::vector<OsEvent>& out) {
  // Releases first, so that a stick swung from up to down in one reading lets go of
  // Shift+Tab before it presses Tab.
  for (const bool pressing : {false, true}) {
    for (const DialogEvent& d : kDialogEvents) {
      const bool was = (held_ & d.key) != 0;
      const bool is = (held & d.key) != 0;
      // A key held across readings gives no repeat.
      if (was == is || is != pressing) continue;
      OsEvent e{pressing ? OsEvent::Type::KeyDown : OsEvent::Type::KeyUp};
      e.key = d.code;
      e.shift = d.shift;
      out.push_back(e);
    }
  }
  // Stored last, since both passes compare against the previous reading.
  held_ = held;
}
}  // namespace pad
