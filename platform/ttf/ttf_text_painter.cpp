// The game's text over SDL2_ttf: one bold font from memory, drawn without anti-aliasing
// in one colour onto the back buffer, transparent background.
#include "platform/ttf/ttf_text_painter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/back_buffer.h"
#include "platform/kit/cp1252.h"
#include "platform/fonts/embedded_fonts.h"
#include "platform/text_painter.h"

namespace {

// About the height of the classic system font (16-pixel lines), and small enough that
// "High Score: 999999" ends before the title at x 170 and "Score: 999999" from x 520
// ends inside the 640-pixel screen.
constexpr int kFontPointSize = 13;

// Enough for the panel's three texts, the prompt and a few stale scores.
constexpr std::size_t kCacheEntries = 16;

// The renderer takes C strings: a NUL byte ends the text there.
std::string TextForRenderer(std::string_view bytes) {
  return Cp1252ToUtf8(bytes.substr(0, bytes.find('\0')));
}

// A rendered string kept as its glyph pixels: per row, runs of set pixels.
struct RenderedText {
  std::string bytes;
  int advance = 0;  // how far the pen moves
  struct Run {
    int x, y, length;
  };
  std::vector<Run> runs;
};

class SdlTextPainter final : public TextPainter {
 public:
  SdlTextPainter() {
    if (TTF_Init() != 0) return;
    ttfStarted_ = true;
    SDL_RWops* rw = SDL_RWFromConstMem(qx_font_bold, static_cast<int>(qx_font_bold_size));
    font_ = rw ? TTF_OpenFontRW(rw, 1, kFontPointSize) : nullptr;
    if (font_) TTF_SetFontHinting(font_, TTF_HINTING_MONO);
  }
  ~SdlTextPainter() override {
    if (font_) TTF_CloseFont(font_);
    if (ttfStarted_) TTF_Quit();
  }
  SdlTextPainter(const SdlTextPainter&) = delete;
  SdlTextPainter& operator=(const SdlTextPainter&) = delete;

  bool OpenText(BackBuffer& screen) override {
    const bool drawable = font_ != nullptr &&
                          (screen.bytesPerPixel == 2 || screen.bytesPerPixel == 4) &&
                          screen.pixels.size() >=
                              static_cast<std::size_t>(screen.pitch) * BackBuffer::kHeight;
    screen_ = drawable ? &screen : nullptr;
    return drawable;
  }

  // Only the glyphs' pixels are ever written: the background is always transparent.
  void SetTransparentBackground() override {}

  void SetTextColor(int red, int green, int blue) override {
    red_ = std::clamp(red, 0, 255);
    green_ = std::clamp(green, 0, 255);
    blue_ = std::clamp(blue, 0, 255);
  }

  void SetPen(int x, int y) override {
    penX_ = x;
    penY_ = y;
  }

  void DrawString(std::string_view bytes) override {
    if (!screen_ || bytes.empty()) return;
    const RenderedText& text = Rendered(bytes);
    const std::uint32_t colour = screen_->MapRgb(red_, green_, blue_);
    for (const auto& run : text.runs) {
      const long y = static_cast<long>(penY_) + run.y;
      if (y < 0 || y >= BackBuffer::kHeight) continue;
      const long x0 = std::max<long>(0, static_cast<long>(penX_) + run.x);
      const long x1 = std::min<long>(BackBuffer::kWidth, static_cast<long>(penX_) + run.x + run.length);
      if (x0 >= x1) continue;
      std::uint8_t* row = screen_->pixels.data() + static_cast<std::size_t>(y) * screen_->pitch;
      // Rows are whole pixels apart, as the back buffer's own fill relies on.
      if (screen_->bytesPerPixel == 2) {
        std::fill_n(reinterpret_cast<std::uint16_t*>(row) + x0, x1 - x0,
                    static_cast<std::uint16_t>(colour));
      } else {
        std::fill_n(reinterpret_cast<std::uint32_t*>(row) + x0, x1 - x0, colour);
      }
    }
    penX_ += text.advance;
  }

  void CloseText() override { screen_ = nullptr; }

 private:
  // The glyph pixels do not depend on the colour, so the cache is keyed by the bytes alone.
  const RenderedText& Rendered(std::string_view bytes) {
    for (const auto& entry : cache_) {
      if (entry.bytes == bytes) return entry;
    }
    RenderedText made = Render(bytes);
    if (cache_.size() < kCacheEntries) {
      cache_.push_back(std::move(made));
      return cache_.back();
    }
    // Full: replace entries in turn, so the texts of every frame come straight back.
    RenderedText& slot = cache_[nextVictim_];
    nextVictim_ = (nextVictim_ + 1) % kCacheEntries;
    slot = std::move(made);
    return slot;
  }

  RenderedText Render(std::string_view bytes) const {
    RenderedText text;
    text.bytes = std::string(bytes);
    const std::string utf8 = TextForRenderer(bytes);
    if (utf8.empty()) return text;
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font_, utf8.c_str(), &width, &height) == 0) text.advance = width;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Solid(font_, utf8.c_str(), white);
    if (!surface) return text;
    // Solid rendering gives an 8-bit surface whose index 0 is the background.
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
      const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * surface->pitch;
      int x = 0;
      while (x < surface->w) {
        if (row[x] == 0) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < surface->w && row[x] != 0) ++x;
        text.runs.push_back({start, y, x - start});
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return text;
  }

  bool ttfStarted_ = false;
  TTF_Font* font_ = nullptr;
  BackBuffer* screen_ = nullptr;
  int red_ = 0, green_ = 0, blue_ = 0;
  int penX_ = 0, penY_ = 0;
  std::vector<RenderedText> cache_;
  std::size_t nextVictim_ = 0;
};

}  // namespace

std::unique_ptr<TextPainter> MakeGameTextPainter() { return std::make_unique<SdlTextPainter>(); }
