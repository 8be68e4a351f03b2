#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/back_buffer.h"
#include "platform/call_trace.h"
#include "platform/devices.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/sound_store.h"
#include "platform/sprite_store.h"
#include "platform/text_painter.h"

// The game services the game calls during play, under the names the game uses. They are
// plain C++: the back buffer, sprite and sound stores, keyboard snapshot and random draws
// run the same headless; only `devices` and `text` reach the operating system.
struct Services {
  Services(Devices& devices, TextPainter& text) : devices(&devices), text(&text) {}
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Devices* devices;
  TextPainter* text;
  BackBuffer screen;
  SpriteStore sprites{screen};
  std::unique_ptr<SoundStore> sounds;  // exists only with sound on
  Keyboard keyboard;
  Random random;
  // Sprite and sound calls, for the scenario runner and tests; their text is recorded by
  // a RecordingTextPainter.
  CallTrace* trace = nullptr;
};

// Sprites.
int RegisterSprite(Services& s, int number, const std::uint8_t* image, std::size_t size,
                   int kind);
void DrawSpriteOpaque(Services& s, int number, int x, int y);
void DrawSpriteKeyed(Services& s, int number, int x, int y);
int SpritesCollide(Services& s, int a, int xa, int ya, int b, int xb, int yb);

// Sounds; with no sound store they do nothing.
int RegisterSound(Services& s, int number, const std::uint8_t* image, std::size_t size);
void StartSound(Services& s, int number, int repeat);
void HaltSound(Services& s, int number);

// Back buffer and text.
void FillBackBuffer(Services& s, int red, int green, int blue);
bool OpenText(Services& s);
void SetTransparentBackground(Services& s);
void SetTextColor(Services& s, int red, int green, int blue);
void SetPen(Services& s, int x, int y);
void DrawString(Services& s, std::string_view bytes);
void CloseText(Services& s);

// Keyboard.
void SampleKeys(Services& s);
bool KeyHeld(Services& s, int code);
bool KeyJustReleased(Services& s, int code);

// Random numbers, windows, presentation.
std::int32_t RandomUpTo(Services& s, std::int32_t max);
int PollEvent(Services& s);
void PresentFrame(Services& s);
// True once the system asked the program to end outside PollEvent (see Devices).
bool CloseRequested(Services& s);
