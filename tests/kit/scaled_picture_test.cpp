// The picture's layout on common displays, and the scaler against its plain definition.
#include "platform/kit/scaled_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/back_buffer.h"
#include "platform/kit/picture_changes.h"

namespace {
constexpr int kW = 640;
constexpr int kH = 480;

struct LayoutCase {
  int screenW, screenH;
  PictureLayout expected;
};

TEST(LayoutPicture, EvenPixelsOrSharpBilinearOnCommonDisplays) {
  const std::vector<LayoutCase> cases = {
      // The game's own size: one to one.
      {640, 480, {0, 0, 640, 480, 1, false}},
      // 1x would fill 80% of the height: sharp-bilinear fills it all.
      {800, 600, {0, 0, 800, 600, 2, true}},
      {1024, 768, {0, 0, 1024, 768, 2, true}},
      // 2x fills the width; bars above and below.
      {1280, 1024, {0, 32, 1280, 960, 2, false}},
      // Only 1x fits (62% of the height): sharp-bilinear to 1.6x, bars at the sides.
      {1366, 768, {171, 0, 1024, 768, 2, true}},
      // 2x is 89% of the 2.25x that would fit: even pixels with bars all round.
      {1920, 1080, {320, 60, 1280, 960, 2, false}},
      {2560, 1440, {320, 0, 1920, 1440, 3, false}},
      {3840, 2160, {640, 120, 2560, 1920, 4, false}},
      // Smaller than the picture: shrunk smoothly.
      {320, 240, {0, 0, 320, 240, 1, true}},
      // Portrait: the width decides.
      {768, 1024, {0, 224, 768, 576, 2, true}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
    EXPECT_EQ(LayoutPicture(kW, kH, c.screenW, c.screenH), c.expected);
  }
}

TEST(LayoutPicture, AlwaysCentredInsideTheScreenWithTheAspectKept) {
  for (int sw = 200; sw <= 4000; sw += 37) {
    for (int sh = 150; sh <= 2400; sh += 41) {
      const PictureLayout l = LayoutPicture(kW, kH, sw, sh);
      SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh));
      ASSERT_GE(l.x, 0);
      ASSERT_GE(l.y, 0);
      ASSERT_LE(l.x + l.width, sw);
      ASSERT_LE(l.y + l.height, sh);
      ASSERT_EQ(l.x, (sw - l.width) / 2);
      ASSERT_EQ(l.y, (sh - l.height) / 2);
      // Aspect within the rounding of one pixel.
      ASSERT_LE(std::abs(l.width * kH - l.height * kW), kW);
      // One side of the fitting picture touches the screen's edge, unless whole pixels
      // were chosen, and then they are at least the named share of it.
      const int whole = std::min(sw / kW, sh / kH);
      const int fitH = std::min(sh, sw * kH / kW);
      if (!l.smooth) {
        ASSERT_EQ(l.width, kW * l.scale);
        ASSERT_EQ(l.scale, whole);
        ASSERT_GE(l.height * 100, kWholeScaleMinSharePercent * fitH);
      } else {
        ASSERT_TRUE(l.width == sw || l.height == sh);
        ASSERT_TRUE(whole == 0 || whole * kH * 100 < kWholeScaleMinSharePercent * fitH);
        // The prescale is the smallest whole number at least the final scale.
        ASSERT_GE(l.scale * kW, l.width);
        ASSERT_GE(l.scale * kH, l.height);
        ASSERT_TRUE(l.scale == 1 || (l.scale - 1) * kW < l.width || (l.scale - 1) * kH < l.height);
      }
    }
  }
}

// A picture of random pixels in the source layout, with black, white and pure channels
// among them.
std::vector<std::uint8_t> RandomPicture(int w, int h, int bits, unsigned seed) {
  std::mt19937 rng(seed);
  const int bpp = bits / 8;
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * bpp);
  for (std::size_t i = 0; i < p.size(); i += bpp) {
    std::uint32_t v = rng();
    if (v % 7 == 0) v = 0;
    if (v % 11 == 0) v = 0xFFFFFFFF;
    if (bits == 32) v &= 0xFFFFFF;
    std::memcpy(&p[i], &v, bpp);
  }
  return p;
}

std::uint32_t PixelOf(const std::vector<std::uint8_t>& buf, int pitch, int bpp, int x, int y) {
  std::uint32_t v = 0;
  std::memcpy(&v, &buf[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * bpp], bpp);
  return v;
}

struct Formats {
  const char* name;
  int sourceBits;
  PixelLayout target;
};

const PixelLayout kBgr8888{4, 0x000000FF, 0x0000FF00, 0x00FF0000};
const std::vector<Formats> kFormats = {
    {"565 to 8888", 16, PixelLayout::Xrgb8888()},
    {"565 to 565", 16, PixelLayout::Rgb565()},
    {"565 to BGR 8888", 16, kBgr8888},
    {"8888 to 8888", 32, PixelLayout::Xrgb8888()},
    {"8888 to 565", 32, PixelLayout::Rgb565()},
};
constexpr std::uint8_t kUntouched = 0xA5;

struct Drawn {
  std::vector<std::uint8_t> screen;
  int pitch;
  int bpp;
};

Drawn DrawPicture(const std::vector<std::uint8_t>& picture, int pw, int ph, const Formats& f,
                  const PictureLayout& l, int sw, int sh) {
  PictureScaler scaler;
  EXPECT_TRUE(scaler.Configure(pw, ph, f.sourceBits, f.target, l));
  Drawn d;
  d.bpp = f.target.bytesPerPixel;
  d.pitch = sw * d.bpp + 12;  // a pitch wider than the row, as window surfaces may have
  d.screen.assign(static_cast<std::size_t>(d.pitch) * sh, kUntouched);
  // Twice: a second frame over the first draws the same.
  scaler.Draw(picture.data(), pw * f.sourceBits / 8, d.screen.data(), d.pitch);
  scaler.Draw(picture.data(), pw * f.sourceBits / 8, d.screen.data(), d.pitch);
  return d;
}

bool Inside(const PictureLayout& l, int x, int y) {
  return x >= l.x && x < l.x + l.width && y >= l.y && y < l.y + l.height;
}

std::uint32_t UntouchedPixel(int bpp) {
  std::uint32_t v = 0;
  std::memset(&v, kUntouched, bpp);
  return v;
}

// A picture on a screen; small pictures reach the larger scales quickly.
struct Case {
  int pw, ph, sw, sh;
};

TEST(PictureScaler, WholeScaleShowsEveryScreenPixelAsTheGamePixelItMapsTo) {
  for (const Case s : {Case{kW, kH, 640, 480}, Case{kW, kH, 1920, 1080}, Case{64, 48, 200, 150},
                       Case{64, 48, 270, 200}}) {
    const PictureLayout l = LayoutPicture(s.pw, s.ph, s.sw, s.sh);
    ASSERT_FALSE(l.smooth);
    for (const Formats& f : kFormats) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(s.sw) + "x" + std::to_string(s.sh) +
                   " scale " + std::to_string(l.scale));
      const auto picture = RandomPicture(s.pw, s.ph, f.sourceBits, 7);
      const PixelLayout source = f.sourceBits == 16 ? PixelLayout::Rgb565() : PixelLayout::Xrgb8888();
      const Drawn d = DrawPicture(picture, s.pw, s.ph, f, l, s.sw, s.sh);
      int wrong = 0;
      for (int y = 0; y < s.sh && wrong < 5; ++y) {
        for (int x = 0; x < s.sw && wrong < 5; ++x) {
          const std::uint32_t got = PixelOf(d.screen, d.pitch, d.bpp, x, y);
          std::uint32_t want = UntouchedPixel(d.bpp);
          if (Inside(l, x, y)) {
            const std::uint32_t game = PixelOf(picture, s.pw * f.sourceBits / 8, f.sourceBits / 8,
                                               (x - l.x) / l.scale, (y - l.y) / l.scale);
            want = f.target.FromRgb(source.ToRgb(game));
          }
          if (got != want) {
            ++wrong;
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " not " << want;
          }
        }
      }
    }
  }
}

// The plain definition of sharp-bilinear, in floating point: the picture prescaled by a
// whole number with nearest neighbours, sampled bilinearly at each screen pixel's centre.
// Gives the sample's colour and whether it shows one game pixel only.
struct Sample {
  double rgb[3];
  bool single;
};

Sample SharpReference(const std::vector<std::uint8_t>& picture, int pw, int ph, int sourceBits,
                      const PictureLayout& l, int sx, int sy) {
  const PixelLayout source = sourceBits == 16 ? PixelLayout::Rgb565() : PixelLayout::Xrgb8888();
  auto axis = [&](int t, int size, int source, int& a, int& b, double& wb) {
    const double texel = (t + 0.5) * source * l.scale / size - 0.5;
    const double clamped = std::clamp(texel, 0.0, source * l.scale - 1.0);
    const int i = static_cast<int>(std::floor(clamped));
    const int j = std::min(i + 1, source * l.scale - 1);
    a = i / l.scale;
    b = j / l.scale;
    wb = a == b ? 0 : clamped - i;
  };
  int ax, bx, ay, by;
  double wx, wy;
  axis(sx - l.x, l.width, pw, ax, bx, wx);
  axis(sy - l.y, l.height, ph, ay, by, wy);
  Sample s{{0, 0, 0}, wx == 0 && wy == 0};
  const int pitch = pw * sourceBits / 8;
  for (int c = 0; c < 3; ++c) {
    auto at = [&](int x, int y) {
      const std::uint32_t rgb = source.ToRgb(PixelOf(picture, pitch, sourceBits / 8, x, y));
      return static_cast<double>((rgb >> (16 - 8 * c)) & 0xFF);
    };
    const double top = at(ax, ay) * (1 - wx) + at(bx, ay) * wx;
    const double bottom = at(ax, by) * (1 - wx) + at(bx, by) * wx;
    s.rgb[c] = top * (1 - wy) + bottom * wy;
  }
  return s;
}

TEST(PictureScaler, SharpBilinearMatchesThePlainDefinition) {
  for (const Case s : {Case{kW, kH, 1366, 768}, Case{64, 48, 80, 60}, Case{64, 48, 160, 120},
                       Case{64, 48, 32, 24}}) {
    const PictureLayout l = LayoutPicture(s.pw, s.ph, s.sw, s.sh);
    ASSERT_TRUE(l.smooth);
    for (const Formats& f : kFormats) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(s.sw) + "x" + std::to_string(s.sh));
      const auto picture = RandomPicture(s.pw, s.ph, f.sourceBits, 11);
      const Drawn d = DrawPicture(picture, s.pw, s.ph, f, l, s.sw, s.sh);
      // The target keeps only its channels' top bits: allow for that and for the 1/256
      // weight steps, rounded down twice.
      const double slack[3] = {
          2.0 + 256.0 / (1 << std::popcount(f.target.redMask)),
          2.0 + 256.0 / (1 << std::popcount(f.target.greenMask)),
          2.0 + 256.0 / (1 << std::popcount(f.target.blueMask))};
      int wrong = 0;
      for (int y = 0; y < s.sh && wrong < 5; ++y) {
        for (int x = 0; x < s.sw && wrong < 5; ++x) {
          const std::uint32_t got = PixelOf(d.screen, d.pitch, d.bpp, x, y);
          if (!Inside(l, x, y)) {
            if (got != UntouchedPixel(d.bpp)) {
              ++wrong;
              ADD_FAILURE() << "bar pixel " << x << "," << y << " drawn";
            }
            continue;
          }
          const Sample want = SharpReference(picture, s.pw, s.ph, f.sourceBits, l, x, y);
          const std::uint32_t rgb = f.target.ToRgb(got);
          for (int c = 0; c < 3; ++c) {
            const double channel = (rgb >> (16 - 8 * c)) & 0xFF;
            // A pixel showing one game pixel shows exactly its colour in the target.
            const double allowed = want.single ? 256.0 / (1 << std::popcount(c == 0   ? f.target.redMask
                                                                             : c == 1 ? f.target.greenMask
                                                                                      : f.target.blueMask))
                                               : slack[c];
            if (std::abs(channel - want.rgb[c]) >= allowed) {
              ++wrong;
              ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << channel
                            << " not " << want.rgb[c];
              break;
            }
          }
        }
      }
    }
  }
}

TEST(PictureScaler, RefusesWhatItCannotDraw) {
  PictureScaler scaler;
  const PictureLayout fits = LayoutPicture(kW, kH, 1920, 1080);
  EXPECT_FALSE(scaler.Configure(kW, kH, 8, PixelLayout::Xrgb8888(), fits));
  EXPECT_FALSE(scaler.Configure(kW, kH, 16, PixelLayout{3, 0xFF0000, 0xFF00, 0xFF}, fits));
  PictureLayout wrongSize = fits;
  wrongSize.width += 1;
  EXPECT_FALSE(scaler.Configure(kW, kH, 16, PixelLayout::Xrgb8888(), wrongSize));
  EXPECT_FALSE(scaler.Configured());
  // Nothing is drawn by a scaler that refused.
  std::vector<std::uint8_t> screen(16, kUntouched);
  const auto picture = RandomPicture(kW, kH, 16, 3);
  scaler.Draw(picture.data(), kW * 2, screen.data(), 4);
  EXPECT_EQ(screen, std::vector<std::uint8_t>(16, kUntouched));
}

// Frames drawn from their changed rectangles only, on one screen, against each frame
// scaled whole onto a fresh one: the same bytes after every frame, bars untouched, and
// every screen pixel that changed from the frame before inside a returned rectangle (so
// sending those sends every change).
TEST(PictureScaler, ChangedRectanglesDrawWhatTheWholeFrameDraws) {
  struct Display {
    int w, h;
  };
  for (const Display s : {Display{1366, 768}, Display{800, 600}, Display{1920, 1080},
                          Display{2560, 1440}}) {
    const PictureLayout l = LayoutPicture(kW, kH, s.w, s.h);
    for (const Formats& f : kFormats) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
      BackBuffer buffer(f.sourceBits);
      buffer.Fill(buffer.MapRgb(0, 0, 0));
      PictureScaler partial;
      PictureScaler whole;
      ASSERT_TRUE(partial.Configure(kW, kH, f.sourceBits, f.target, l));
      ASSERT_TRUE(whole.Configure(kW, kH, f.sourceBits, f.target, l));
      const int bpp = f.target.bytesPerPixel;
      const int pitch = s.w * bpp + 12;
      const std::size_t bytes = static_cast<std::size_t>(pitch) * s.h;
      std::vector<std::uint8_t> kept(bytes, kUntouched);
      std::vector<std::uint8_t> fresh(bytes);
      std::vector<std::uint8_t> previous(bytes, kUntouched);
      PictureChanges changes;
      std::mt19937 rng(17);
      for (int frame = 0; frame < 12; ++frame) {
        // A few blocks of new colours, some at the picture's edges; some frames none.
        const int blocks = frame % 4 == 3 ? 0 : 1 + static_cast<int>(rng() % 5);
        for (int b = 0; b < blocks; ++b) {
          const int w = 1 + static_cast<int>(rng() % 50);
          const int h = 1 + static_cast<int>(rng() % 40);
          const int x0 = b == 0 ? (frame % 2 == 0 ? 0 : kW - w) : static_cast<int>(rng() % (kW - w));
          const int y0 = b == 0 ? (frame % 3 == 0 ? 0 : kH - h) : static_cast<int>(rng() % (kH - h));
          for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
              const std::uint32_t v = buffer.MapRgb(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                                                    static_cast<int>(rng() % 256));
              std::memcpy(&buffer.MutablePixels()[static_cast<std::size_t>(y) * buffer.pitch +
                                         static_cast<std::size_t>(x) * buffer.bytesPerPixel],
                          &v, static_cast<std::size_t>(buffer.bytesPerPixel));
            }
        }
        std::vector<PictureRect> sent;
        for (const PictureRect& c : changes.Update(buffer)) {
          const PictureRect r = partial.DrawChanged(buffer.pixels().data(), buffer.pitch, kept.data(), pitch, c);
          EXPECT_EQ(r, partial.ScreenRectOf(c));
          sent.push_back(r);
        }
        std::fill(fresh.begin(), fresh.end(), kUntouched);
        whole.Draw(buffer.pixels().data(), buffer.pitch, fresh.data(), pitch);
        ASSERT_TRUE(kept == fresh) << "frame " << frame;
        int unsent = 0;
        for (int y = 0; y < s.h && unsent < 5; ++y)
          for (int x = 0; x < s.w && unsent < 5; ++x) {
            if (PixelOf(fresh, pitch, bpp, x, y) == PixelOf(previous, pitch, bpp, x, y)) continue;
            bool inside = false;
            for (const PictureRect& r : sent)
              inside = inside || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
            if (!inside) {
              ++unsent;
              ADD_FAILURE() << "frame " << frame << ": screen pixel " << x << "," << y
                            << " changed outside what is sent";
            }
          }
        if (blocks == 0) {
          EXPECT_TRUE(sent.empty()) << "frame " << frame;
        }
        previous = fresh;
      }
    }
  }
}

TEST(PixelLayout, WidensAndCutsChannelsLikeTheBackBuffer) {
  const PixelLayout rgb565 = PixelLayout::Rgb565();
  EXPECT_EQ(rgb565.ToRgb(0xFFFF), 0xFFFFFFu);
  EXPECT_EQ(rgb565.ToRgb(0xF800), 0xFF0000u);
  EXPECT_EQ(rgb565.ToRgb(0x07E0), 0x00FF00u);
  // 5 bits 10000 widen to 10000100, 6 bits 100000 to 10000010.
  EXPECT_EQ(rgb565.ToRgb(0x8410), 0x848284u);
  for (std::uint32_t v = 0; v < 0x10000; ++v) ASSERT_EQ(rgb565.FromRgb(rgb565.ToRgb(v)), v);
  EXPECT_EQ(kBgr8888.FromRgb(0x123456), 0x563412u);
  EXPECT_EQ(kBgr8888.ToRgb(0x563412), 0x123456u);
}

}  // namespace
