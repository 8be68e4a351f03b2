#pragma once
#include <array>
#include <cstdint>

// Key codes are DirectInput codes: PC set-1 scan codes, +0x80 for E0-prefixed keys.
namespace keys {
inline constexpr int kEscape = 0x01;
inline constexpr int kS = 0x1F;
inline constexpr int kSpace = 0x39;
inline constexpr int kLeft = 0xCB;
inline constexpr int kRight = 0xCD;
// Read only by the options window's controls.
inline constexpr int kTab = 0x0F;
inline constexpr int kReturn = 0x1C;
inline constexpr int kUp = 0xC8;
inline constexpr int kDown = 0xD0;
inline constexpr int kKeypadEnter = 0x9C;
}  // namespace keys

// The once-a-frame snapshot of all 256 keys and the seen-down marks of KeyJustReleased.
class Keyboard {
 public:
  using State = std::array<std::uint8_t, 256>;  // nonzero = down

  // Takes a new snapshot. With no state (the keyboard could not be read, e.g. the window
  // is in the background) no key counts as down and every seen-down mark is dropped, so
  // that losing the focus never reads as a key release.
  void Sample(const State* state);

  bool KeyHeld(int code) const;
  // True once, in the first snapshot in which the key is up after this same test saw it down.
  bool KeyJustReleased(int code);

 private:
  State snapshot_{};
  std::array<bool, 256> seenDown_{};
};
