#pragma once
// The fixed numbers under which the images and sounds are registered and by which every
// phase draws, tests and plays them. Sprites and sounds are two separate sets.

// Sprites. A figure with several frames is drawn as its first number plus its frame.
inline constexpr int SpriteCannon = 8;
inline constexpr int SpriteGameOver = 10;
inline constexpr int SpriteShip = 11;        // frames 11, 12, 13
inline constexpr int SpriteInvaderTop = 14;  // frames 14, 15
inline constexpr int SpriteInvaderMid = 16;  // frames 16, 17
inline constexpr int SpriteInvaderLow = 18;  // frames 18, 19
inline constexpr int SpriteShot = 20;
inline constexpr int SpriteBomb = 21;

// Sounds.
inline constexpr int SoundFire = 1;
inline constexpr int SoundPlayerHit = 2;
inline constexpr int SoundMarch1 = 3;
inline constexpr int SoundMarch2 = 4;
inline constexpr int SoundMarch3 = 5;
inline constexpr int SoundMarch4 = 6;
inline constexpr int SoundShip = 7;
inline constexpr int SoundInvaderHit = 8;

// HaltSound with this number stops every sound.
inline constexpr int AllSounds = -1;

// Sprite numbers in the order of the images in the asset block, which is also the order
// in which they are registered.
inline constexpr int kImageOrder[] = {8, 10, 11, 12, 13, 16, 17, 18, 19, 14, 15, 20, 21};
