// The game's calls into the platform, each handed to its store or device.
#include "platform/services.h"

#include <string>

// The store empties the number before it decodes the new image, so a result of 0 also means the
// sprite held there before is gone.
int RegisterSprite(Services& s, int number, const std::uint8_t* image, std::size_t size,
                   int kind) {
  return s.sprites.RegisterSprite(number, image, size, kind);
}

void DrawSpriteOpaque(Services& s, int number, int x, int y) {
  // Recorded before the store decides whether it can draw, so a call for an unregistered number or
  // an inactive buffer still appears in the trace.
  if (s.trace) s.trace->draws.push_back({DrawCall::Kind::Opaque, number, x, y, {}});
  s.sprites.DrawSpriteOpaque(number, x, y);
}

void DrawSpriteKeyed(Services& s, int number, int x, int y) {
  if (s.trace) s.trace->draws.push_back({DrawCall::Kind::Keyed, number, x, y, {}});
  s.sprites.DrawSpriteKeyed(number, x, y);
}

int SpritesCollide(Services& s, int a, int xa, int ya, int b, int xb, int yb) {
  return s.sprites.SpritesCollide(a, xa, ya, b, xb, yb);
}

// Without a sound store this gives 0, the same answer as for a WAV image the store rejects.
int RegisterSound(Services& s, int number, const std::uint8_t* image, std::size_t size) {
  if (!s.sounds) return 0;
  return s.sounds->RegisterSound(number, image, size);
}

void StartSound(Services& s, int number, int repeat) {
  if (!s.sounds) return;
  // Comes after the store check, so a run without sound records no sound calls, whereas draws are
  // recorded whenever a trace is set.
  if (s.trace) s.trace->sounds.push_back({SoundCall::Kind::Start, number, repeat});
  s.sounds->StartSound(number, repeat);
}

// A number of -1 halts every voice, yet enters the trace as a single call carrying -1.
void HaltSound(Services& s, int number) {
  if (!s.sounds) return;
  if (s.trace) s.trace->sounds.push_back({SoundCall::Kind::Halt, number, 0});
  s.sounds->HaltSound(number);
}

void FillBackBuffer(Services& s, int red, int green, int blue) {
  // The colour is first mapped to a pixel value of the back buffer's own format, which Fill then
  // takes.
  s.screen.Fill(s.screen.MapRgb(red, green, blue));
}

bool OpenText(Services& s) { return s.text->OpenText(s.screen); }

void SetTransparentBackground(Services& s) { s.text->SetTransparentBackground(); }

void SetTextColor(Services& s, int red, int green, int blue) {
  s.text->SetTextColor(red, green, blue);
}

void SetPen(Services& s, int x, int y) { s.text->SetPen(x, y); }

void DrawString(Services& s, std::string_view bytes) { s.text->DrawString(bytes); }

void CloseText(Services& s) { s.text->CloseText(); }

void SampleKeys(Services& s) {
  Keyboard::State state;
  // Only a successful read hands its state on; after a failed one the keyboard gets null, so the
  // unfilled local is never sampled.
  if (s.devices->ReadKeyboard(state)) {
    s.keyboard.Sample(&state);
  } else {
    s.keyboard.Sample(nullptr);
  }
}

bool KeyHeld(Services& s, int code) { return s.keyboard.KeyHeld(code); }

bool KeyJustReleased(Services& s, int code) { return s.keyboard.KeyJustReleased(code); }

std::int32_t RandomUpTo(Services& s, std::int32_t max) { return s.random.RandomUpTo(max); }

int PollEvent(Services& s) { return s.devices->PollEvent(); }

void PresentFrame(Services& s) { s.devices->PresentFrame(s.screen); }

bool CloseRequested(Services& s) { return s.devices->CloseRequested(); }
