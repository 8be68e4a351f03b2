#pragma once
#include <cstdint>
#include <vector>

// The game's eight sounds as unsigned 8-bit samples at 11025 a second (128 is silence).

// Each sound's loudest sample, in steps from silence (128 steps is full scale). The rules
// let every kind of sound play at once: the cannon's explosion goes on while a game started
// at once marches, fires, hits an invader and meets the bonus ship (one march note at a
// time: each starts after every sound is stopped). So the five peaks together stay within
// full scale, and the mixer's sum never reaches its rails; they are alike, as the sounds'
// balance was when each filled the scale alone.
inline constexpr int kMarchPeak = 25;
inline constexpr int kFirePeak = 26;
inline constexpr int kPlayerHitPeak = 26;
inline constexpr int kShipPeak = 25;
inline constexpr int kInvaderHitPeak = 25;
inline constexpr int kFullScaleSteps = 128;
static_assert(kMarchPeak + kFirePeak + kPlayerHitPeak + kShipPeak + kInvaderHitPeak <
                  kFullScaleSteps,
              "the sounds that can play together fit within full scale");
std::vector<std::uint8_t> SynthFire();
std::vector<std::uint8_t> SynthPlayerHit();
std::vector<std::uint8_t> SynthMarch(int note);  // 0..3, each lower than the one before
std::vector<std::uint8_t> SynthShip();
std::vector<std::uint8_t> SynthInvaderHit();
