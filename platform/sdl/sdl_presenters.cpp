// The two presenters of the screen: the window surface and the scaled renderer.
#include "platform/sdl/sdl_presenters.h"

#include <vector>

#include "platform/back_buffer.h"
#include "platform/kit/picture_changes.h"
#include "platform/kit/scaled_picture.h"
#include "platform/sdl/sdl_window_surface.h"

namespace {

Uint32 TextureFormat(int depth) {
  return depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using Renderer = std::unique_ptr<SDL_Renderer, RendererDeleter>;

// A renderer and a streaming texture in the back buffer's own pixel format, so presenting
// is one upload and one copy; the texture follows the buffer's depth. The kinds differ in
// the renderer they make and in how the texture reaches its output.
class RendererPresenter : public SdlPresenter {
 public:
  RendererPresenter(SDL_Window* window, int width, int height, int depth)
      : window_(window), width_(width), height_(height), depth_(depth) {}

  // The renderer, the texture and a first black picture.
  bool Open() {
    if (!MakeRenderer() || !MakeTexture(depth_)) return false;
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
    return true;
  }

  void Present(const BackBuffer& screen) final {
    if (renderer_ == nullptr) return;
    // The back buffer may change depth after the screen opened (start-up resets it to
    // the display's): the texture follows it. An 8-bit buffer has nothing to show.
    if (screen.bytesPerPixel != 2 && screen.bytesPerPixel != 4) return;
    const int depth = screen.bytesPerPixel == 2 ? 16 : 32;
    if (texture_ == nullptr || depth != textureDepth_) {
      depth_ = depth;
      if (!MakeTexture(depth)) return;
    }
    if (screen.pixels().size() < static_cast<std::size_t>(screen.pitch * height_)) return;
    if (!Upload(screen)) return;
    CopyPicture();
    SDL_RenderPresent(renderer_.get());
  }

  int Depth() const final { return depth_; }

  void RecreateTexture() final {
    if (renderer_ != nullptr) MakeTexture(depth_);
  }

  void RecreateRenderer() final {
    if (renderer_ == nullptr) return;
    DropTextures();
    renderer_.reset();
    if (MakeRenderer()) MakeTexture(depth_);
  }

  std::string Describe() const final {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_.get(), &info);
    return std::string(" renderer ") + (info.name != nullptr ? info.name : "?");
  }

 protected:
  virtual SDL_Renderer* CreateRenderer() = 0;
  // The frame into the texture; false when there is nothing to show anew.
  virtual bool Upload(const BackBuffer& screen) = 0;
  // The texture, now up to date, onto the output, and whatever of the output it leaves
  // uncovered.
  virtual void CopyPicture() = 0;
  // Textures of its own, made for the renderer that is about to go or the texture that
  // is about to change.
  virtual void DropOwnTextures() {}

  SDL_Window* const window_;
  const int width_;
  const int height_;
  Renderer renderer_;
  Texture texture_;

 private:
  bool MakeRenderer() {
    // Crisp pixels when full screen scales the picture; must be set before the texture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_.reset(CreateRenderer());
    return renderer_ != nullptr;
  }

  bool MakeTexture(int depth) {
    DropTextures();
    texture_.reset(SDL_CreateTexture(renderer_.get(), TextureFormat(depth),
                                     SDL_TEXTUREACCESS_STREAMING, width_, height_));
    textureDepth_ = texture_ != nullptr ? depth : 0;
    return texture_ != nullptr;
  }

  void DropTextures() {
    texture_.reset();
    DropOwnTextures();
    textureDepth_ = 0;
  }

  int depth_;
  int textureDepth_ = 0;
};

// Full screen, the picture in its layout (platform/kit/scaled_picture) on the renderer's
// output.
class ScaledRenderer final : public RendererPresenter {
 public:
  ScaledRenderer(SDL_Window* window, int width, int height, int depth, bool vsync)
      : RendererPresenter(window, width, height, depth), vsync_(vsync) {}

  bool Vsync() const override { return vsync_; }
  // The output may have lost the picture: the next frame draws and presents it all the same.
  void Exposed() override { redraw_ = true; }
  void Resized() override { redraw_ = true; }

 private:
  SDL_Renderer* CreateRenderer() override {
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (r == nullptr && vsync_) {
      // No renderer here can wait for the retrace: the cap paces instead.
      vsync_ = false;
      r = SDL_CreateRenderer(window_, -1, 0);
    }
    return r;
  }

  void DropOwnTextures() override {
    prescaled_.reset();
    prescale_ = 0;
    // The new texture holds nothing of the picture yet.
    changes_.Invalidate();
  }

  // Only the rectangles that changed are uploaded (platform/kit/picture_changes). With
  // nothing changed nothing is drawn or presented, unless presenting paces the game
  // (it waits for the retrace) or the output lost its picture.
  bool Upload(const BackBuffer& screen) override {
    const std::vector<PictureRect>& changed = changes_.Update(screen);
    for (const PictureRect& c : changed) {
      const SDL_Rect r{c.x, c.y, c.width, c.height};
      SDL_UpdateTexture(texture_.get(), &r,
                        screen.pixels().data() + static_cast<std::ptrdiff_t>(c.y) * screen.pitch +
                            static_cast<std::ptrdiff_t>(c.x) * screen.bytesPerPixel,
                        screen.pitch);
    }
    changed_ = changed;
    if (changed.empty() && !redraw_ && !vsync_) return false;
    redraw_ = false;
    return true;
  }

  void CopyPicture() override {
    SDL_Renderer* r = renderer_.get();
    int outW = 0;
    int outH = 0;
    if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0) return;
    // The bars around the picture.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const PictureLayout l = LayoutPicture(width_, height_, outW, outH);
    const SDL_Rect picture{l.x, l.y, l.width, l.height};
    if (!l.smooth || SDL_RenderTargetSupported(r) != SDL_TRUE) {
      SDL_RenderCopy(r, texture_.get(), nullptr, &picture);
      return;
    }
    // Sharp-bilinear: the picture prescaled by a whole number, then drawn smoothly to its
    // final size.
    // The prescaled copy keeps its picture between frames: only what changed is drawn
    // into it again.
    bool whole = false;
    if (prescaled_ == nullptr || prescale_ != l.scale) {
      prescaled_.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                         width_ * l.scale, height_ * l.scale));
      prescale_ = l.scale;
      if (prescaled_ == nullptr) {
        SDL_RenderCopy(r, texture_.get(), nullptr, &picture);
        return;
      }
      SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
      whole = true;
    }
    SDL_SetRenderTarget(r, prescaled_.get());
    if (whole) {
      SDL_RenderCopy(r, texture_.get(), nullptr, nullptr);
    } else {
      for (const PictureRect& c : changed_) {
        const SDL_Rect from{c.x, c.y, c.width, c.height};
        const SDL_Rect to{c.x * l.scale, c.y * l.scale, c.width * l.scale, c.height * l.scale};
        SDL_RenderCopy(r, texture_.get(), &from, &to);
      }
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, prescaled_.get(), nullptr, &picture);
  }

  bool vsync_;
  Texture prescaled_;
  int prescale_ = 0;
  PictureChanges changes_;
  // This frame's changed rectangles, for the prescaled copy.
  std::vector<PictureRect> changed_;
  bool redraw_ = false;
};

// Our own code lays the picture out in the window's surface.
class ScaledSurface final : public SdlPresenter {
 public:
  explicit ScaledSurface(int depth) : depth_(depth) {}
  ~ScaledSurface() override { surface_.Close(); }

  bool Open(SDL_Window* window, int width, int height) {
    return surface_.Open(window, width, height, depth_);
  }

  void Present(const BackBuffer& screen) override { surface_.Present(screen); }
  int Depth() const override { return depth_; }
  void Exposed() override { surface_.Exposed(); }
  void Resized() override { surface_.Resized(); }

  std::string Describe() const override {
    const PictureLayout& l = surface_.Layout();
    return " window-surface picture " + std::to_string(l.width) + "x" + std::to_string(l.height) +
           "+" + std::to_string(l.x) + "+" + std::to_string(l.y) +
           (l.smooth ? " sharp-bilinear prescale " : " scale ") + std::to_string(l.scale);
  }

 private:
  const int depth_;
  SdlWindowSurface surface_;
};

}  // namespace

std::unique_ptr<SdlPresenter> OpenScaledSurface(SDL_Window* window, int width, int height,
                                                int depth) {
  auto p = std::make_unique<ScaledSurface>(depth);
  if (!p->Open(window, width, height)) return nullptr;
  return p;
}

std::unique_ptr<SdlPresenter> OpenScaledRenderer(SDL_Window* window, int width, int height,
                                                 int depth, bool vsync) {
  auto p = std::make_unique<ScaledRenderer>(window, width, height, depth, vsync);
  if (!p->Open()) return nullptr;
  return p;
}
