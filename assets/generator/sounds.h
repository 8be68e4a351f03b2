#pragma once
#include <cstdint>
#include <vector>

// The game's eight sounds as unsigned 8-bit samples at 11025 a second (128 is silence).
std::vector<std::uint8_t> SynthFire();
std::vector<std::uint8_t> SynthPlayerHit();
std::vector<std::uint8_t> SynthMarch(int note);  // 0..3, each lower than the one before
std::vector<std::uint8_t> SynthShip();
std::vector<std::uint8_t> SynthInvaderHit();
