// The keyboard snapshot taken once a frame, and its held and just-released tests.
#include "platform/keyboard.h"

void Keyboard::Sample(const State* state) {
  if (state == nullptr) {
    snapshot_.fill(0);
    seenDown_.fill(false);
    return;
  }
  snapshot_ = *state;
}

bool Keyboard::KeyHeld(int code) const {
  if (code < 0 || code > 255) return false;
  return snapshot_[static_cast<std::size_t>(code)] != 0;
}

bool Keyboard::KeyJustReleased(int code) {
  if (code < 0 || code > 255) return false;
  const auto i = static_cast<std::size_t>(code);
  if (snapshot_[i] != 0) {
    seenDown_[i] = true;
    return false;
  }
  if (seenDown_[i]) {
    seenDown_[i] = false;
    return true;
  }
  return false;
}
