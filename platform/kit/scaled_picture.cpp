// The picture's place and scale on a larger screen, and the scaler that draws it there.
#include "platform/kit/scaled_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/back_buffer.h"

namespace {
// Fits a picture into a screen rectangle and draws it there in the screen's own pixel layout.
// LayoutPicture picks the rectangle and either an even whole-number scale or a smooth one;
// Configure checks that choice and prepares the colour table and, for smooth scaling, the taps.
// Drawing then maps a changed picture rectangle to screen pixels and hands it to DrawWhole or
// DrawSmooth. Configure has to succeed first, since the drawing calls return an empty result until
// it does. The table's contents depend on the mode: finished target pixels for a whole scale,
// 0x00RRGGBB for a smooth one.
constexpr int kWeightOne = 256;  // blend weights are in 1/256 steps

// Mixes two 0x00RRGGBB colours; weight 0 gives a exactly. Red and blue share one multiplication
// because eight free bits lie above each of them: the weights add up to 256, so the largest sum is
// 0xFF00FF00 and still fits 32 bits. The masks after the shift drop fractions that slid into a
// neighbouring channel. Halfway between blue 255 and 0, 255 * 128 >> 8 gives 127.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weightOfB) {
  const auto wb = static_cast<std::uint32_t>(weightOfB);
  const std::uint32_t wa = kWeightOne - wb;
  const std::uint32_t redBlue = (((a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb) >> 8) & 0xFF00FF;
  const std::uint32_t green = (((a & 0x00FF00) * wa + (b & 0x00FF00) * wb) >> 8) & 0x00FF00;
  return redBlue | green;
}

// One channel of a pixel, widened to 8 bits by repeating its top bits.
std::uint32_t WidenChannel(std::uint32_t pixel, std::uint32_t mask) {
  // A layout without this channel reads as 0; it also keeps the loop below from running with zero
  // bits, where it would not end.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t v = (pixel & mask) >> shift;
  if (bits >= 8) return v >> (bits - 8);
  std::uint32_t out = 0;
  int filled = 0;
  // The value is appended until at least 8 bits are filled, then the surplus is cut. For a 5-bit
  // 10110 (22) two rounds give 1011010110, and dropping 2 bits leaves 10110101 (181). Full
  // intensity thus becomes 255, not 248.
  while (filled < 8) {
    out = (out << bits) | v;
    filled += bits;
  }
  return out >> (filled - 8);
}

// The reverse of WidenChannel for channels of up to 8 bits: the low bits are cut without rounding,
// so 181 becomes 181 >> 3 = 22 again and a widened pixel survives the round trip.
std::uint32_t NarrowChannel(std::uint32_t value8, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return (v << shift) & mask;
}

// Reads through memcpy, so the pointer needs no particular alignment.
template <typename T>
T Load(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// One game row, each pixel converted once and written `scale` times.
template <typename Source, typename Target, typename Convert>
void ExpandRow(const std::uint8_t* source, int width, int scale, std::uint8_t* target,
               Convert convert) {
  const auto* in = reinterpret_cast<const Source*>(source);
  auto* out = reinterpret_cast<Target*>(target);
  if (scale == 1) {
    for (int x = 0; x < width; ++x) out[x] = static_cast<Target>(convert(in[x]));
  } else if (scale == 2) {
    for (int x = 0; x < width; ++x) {
      const auto v = static_cast<Target>(convert(in[x]));
      out[2 * x] = v;
      out[2 * x + 1] = v;
    }
  } else {
    for (int x = 0; x < width; ++x) {
      const auto v = static_cast<Target>(convert(in[x]));
      for (int i = 0; i < scale; ++i) *out++ = v;
    }
  }
}
}  // namespace

PictureLayout LayoutPicture(int pictureW, int pictureH, int screenW, int screenH) {
  PictureLayout l;
  // An empty picture or screen gives a rectangle of zero size, which Configure refuses; returning
  // here also avoids the divisions by zero below.
  if (pictureW <= 0 || pictureH <= 0 || screenW <= 0 || screenH <= 0) {
    l.width = l.height = 0;
    return l;
  }
  // The largest picture that fits with the aspect kept.
  int fitW = screenW;
  int fitH = screenH;
  // Compares the aspects by cross-multiplying, in 64 bits so that large sizes do not overflow. A
  // screen at least as wide in proportion as the picture limits the height: 640x480 on 1366x768
  // fits as 1024x768.
  if (static_cast<long long>(screenW) * pictureH >= static_cast<long long>(screenH) * pictureW)
    fitW = static_cast<int>(static_cast<long long>(screenH) * pictureW / pictureH);
  else
    fitH = static_cast<int>(static_cast<long long>(screenW) * pictureH / pictureW);
  // This is 0 when the screen is smaller than the picture in either direction, which leads to the
  // smooth branch.
  const int whole = std::min(screenW / pictureW, screenH / pictureH);
  // 640x480 on 1920x1080 fits 2x: 960 rows of a possible 1080 is 88%, so it stays whole. On
  // 1366x768 the 1x picture has 480 rows of 768, below the limit, and becomes smooth.
  if (whole >= 1 &&
      static_cast<long long>(whole) * pictureH * 100 >=
          static_cast<long long>(kWholeScaleMinSharePercent) * fitH) {
    l.width = whole * pictureW;
    l.height = whole * pictureH;
    l.scale = whole;
    l.smooth = false;
  } else {
    l.width = fitW;
    l.height = fitH;
    // Both ratios are rounded up, so 1024x768 from 640x480, a scale of 1.6, gets a prescale of 2.
    l.scale = std::max({1, (fitW + pictureW - 1) / pictureW, (fitH + pictureH - 1) / pictureH});
    l.smooth = true;
  }
  // Centres the picture; with an odd remainder the right or bottom bar is one pixel wider.
  l.x = (screenW - l.width) / 2;
  l.y = (screenH - l.height) / 2;
  return l;
}

std::uint32_t PixelLayout::ToRgb(std::uint32_t pixel) const {
  return (WidenChannel(pixel, redMask) << 16) | (WidenChannel(pixel, greenMask) << 8) |
         WidenChannel(pixel, blueMask);
}

std::uint32_t PixelLayout::FromRgb(std::uint32_t rgb) const {
  return NarrowChannel((rgb >> 16) & 0xFF, redMask) | NarrowChannel((rgb >> 8) & 0xFF, greenMask) |
         NarrowChannel(rgb & 0xFF, blueMask);
}

// Sharp-bilinear along one axis: the target samples a copy of the source prescaled by
// a whole number with nearest neighbours, bilinearly. Neighbouring texels of that copy
// differ only where two game pixels meet, so a target pixel mixes two game pixels only
// there, over less than one target pixel, and shows one game pixel everywhere else.
std::vector<PictureScaler::Tap> PictureScaler::SharpTaps(int source, int target, int prescale) {
  std::vector<Tap> taps(static_cast<std::size_t>(target));
  const long long texels = static_cast<long long>(source) * prescale;
  for (int t = 0; t < target; ++t) {
    // Texel coordinate of the target pixel's centre, in 1/256 texel.
    const long long at = ((2LL * t + 1) * texels - target) * kWeightOne / (2LL * target);
    // With a prescale below the final scale the first centres fall left of texel 0; they are
    // clamped to the first pixel with no blend.
    const long long texel = std::max(0LL, at / kWeightOne);
    const int fraction = at > 0 ? static_cast<int>(at % kWeightOne) : 0;
    // The last texel has no right neighbour. Stopping here ensures that a tap with a weight has
    // index + 1 inside the source, which WidenRow and DrawSmooth rely on.
    if (texel >= texels - 1) {
      taps[t] = {source - 1, 0};
      continue;
    }
    const int a = static_cast<int>(texel / prescale);
    const int b = static_cast<int>((texel + 1) / prescale);
    // Two texels of the same game pixel need no blend. In the example above t = 0 gives {0, 0}, t
    // = 1 gives {0, 96} because texels 1 and 2 belong to pixels 0 and 1, and t = 2 gives {1, 0}.
    taps[t] = {a, a == b ? 0 : fraction};
  }
  return taps;
}

bool PictureScaler::Configure(int pictureW, int pictureH, int sourceBits,
                              const PixelLayout& target, const PictureLayout& layout) {
  // Cleared first, so a refused layout leaves the scaler drawing nothing instead of going on with
  // the previous setup.
  configured_ = false;
  if (pictureW <= 0 || pictureH <= 0 || layout.width <= 0 || layout.height <= 0 ||
      layout.x < 0 || layout.y < 0 || layout.scale < 1)
    return false;
  if (sourceBits != 16 && sourceBits != 32) return false;
  if (target.bytesPerPixel != 2 && target.bytesPerPixel != 4) return false;
  // DrawWhole divides screen positions by the scale, so the rectangle must be an exact multiple of
  // the picture.
  if (!layout.smooth &&
      (layout.width != pictureW * layout.scale || layout.height != pictureH * layout.scale))
    return false;
  pictureW_ = pictureW;
  pictureH_ = pictureH;
  sourceBits_ = sourceBits;
  target_ = target;
  // Remembered so that drawing can copy or mask pixels where the target already is 0x00RRGGBB.
  targetIsXrgb_ = target == PixelLayout::Xrgb8888();
  layout_ = layout;
  // 16-bit game pixels go through a table: straight to the target's pixels for a whole
  // scale, to 0x00RRGGBB for blending.
  table565_.resize(1u << 16);
  for (std::uint32_t v = 0; v < table565_.size(); ++v) {
    const std::uint32_t rgb = Rgb565ToRgb(v);
    table565_[v] = layout.smooth ? rgb : target.FromRgb(rgb);
  }
  columns_.clear();
  rows_.clear();
  if (layout.smooth) {
    columns_ = SharpTaps(pictureW, layout.width, layout.scale);
    rows_ = SharpTaps(pictureH, layout.height, layout.scale);
    for (auto& w : widened_) w.assign(static_cast<std::size_t>(layout.width), 0);
    blended_.assign(static_cast<std::size_t>(layout.width), 0);
  }
  widenedRow_[0] = widenedRow_[1] = -1;
  configured_ = true;
  return true;
}

void PictureScaler::TapsReading(const std::vector<Tap>& taps, int from, int to, int& first,
                                int& end) {
  first = end = 0;
  bool any = false;
  for (std::size_t t = 0; t < taps.size(); ++t) {
    // A tap with a weight also reads the next pixel. With taps {0, 0}, {0, 96}, {1, 0}, a change
    // in pixel 1 gives [1, 3): the blended tap counts too. Indexes do not decrease along the list,
    // so the hits form one run.
    const int lastRead = taps[t].index + (taps[t].weight > 0 ? 1 : 0);
    if (taps[t].index >= to || lastRead < from) continue;
    if (!any) first = static_cast<int>(t);
    end = static_cast<int>(t) + 1;
    any = true;
  }
}

PictureRect PictureScaler::ScreenRectOf(const PictureRect& changed) const {
  if (!configured_) return {};
  // Clips the change to the picture; what lies wholly outside gives an empty rectangle.
  const int x0 = std::max(0, changed.x);
  const int y0 = std::max(0, changed.y);
  const int x1 = std::min(pictureW_, changed.x + changed.width);
  const int y1 = std::min(pictureH_, changed.y + changed.height);
  if (x0 >= x1 || y0 >= y1) return {};
  if (!layout_.smooth) {
    const int k = layout_.scale;
    return {layout_.x + x0 * k, layout_.y + y0 * k, (x1 - x0) * k, (y1 - y0) * k};
  }
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  TapsReading(columns_, x0, x1, c0, c1);
  TapsReading(rows_, y0, y1, r0, r1);
  // A shrunk picture can skip source pixels: 6 pixels drawn as 2 read just pixels 1 and 4, so a
  // change in pixel 0 shows nowhere.
  if (c0 >= c1 || r0 >= r1) return {};
  return {layout_.x + c0, layout_.y + r0, c1 - c0, r1 - r0};
}

void PictureScaler::Draw(const std::uint8_t* picture, int picturePitch, std::uint8_t* screen,
                         int screenPitch) {
  DrawChanged(picture, picturePitch, screen, screenPitch, {0, 0, pictureW_, pictureH_});
}

PictureRect PictureScaler::DrawChanged(const std::uint8_t* picture, int picturePitch,
                                       std::uint8_t* screen, int screenPitch,
                                       const PictureRect& changed) {
  if (!configured_ || picture == nullptr || screen == nullptr) return {};
  const PictureRect area = ScreenRectOf(changed);
  if (area.width <= 0 || area.height <= 0) return {};
  // Relative to the layout's rectangle, as the taps are indexed. For a whole scale its edges are
  // multiples of the scale, so the divisions in DrawWhole are exact.
  const PictureRect part{area.x - layout_.x, area.y - layout_.y, area.width, area.height};
  if (layout_.smooth)
    DrawSmooth(picture, picturePitch, screen, screenPitch, part);
  else
    DrawWhole(picture, picturePitch, screen, screenPitch, part);
  return area;
}

void PictureScaler::DrawWhole(const std::uint8_t* picture, int picturePitch,
                              std::uint8_t* screen, int screenPitch, const PictureRect& part) {
  const int k = layout_.scale;
  const int bpp = target_.bytesPerPixel;
  const int sourceBpp = sourceBits_ / 8;
  const int sx = part.x / k;
  const int width = part.width / k;
  const std::size_t rowBytes = static_cast<std::size_t>(part.width) * bpp;
  const std::uint32_t* table = table565_.data();
  const PixelLayout target = target_;
  const bool xrgb = targetIsXrgb_;
  // Counts game rows: at scale 2, a part at y 20 with height 10 covers game rows 10 to 14, each
  // written to two screen rows.
  for (int sy = part.y / k; sy < (part.y + part.height) / k; ++sy) {
    const std::uint8_t* in = picture + static_cast<std::ptrdiff_t>(sy) * picturePitch +
                             static_cast<std::ptrdiff_t>(sx) * sourceBpp;
    std::uint8_t* out = screen + static_cast<std::ptrdiff_t>(layout_.y + sy * k) * screenPitch +
                        static_cast<std::ptrdiff_t>(layout_.x + part.x) * bpp;
    if (sourceBits_ == 16) {
      auto convert = [table](std::uint16_t v) { return table[v]; };
      if (bpp == 4)
        ExpandRow<std::uint16_t, std::uint32_t>(in, width, k, out, convert);
      else
        ExpandRow<std::uint16_t, std::uint16_t>(in, width, k, out, convert);
    } else {
      // 32-bit pixels bypass the table. Their top byte is cleared before use, and for an XRGB
      // target that is the whole conversion.
      auto convert = [target, xrgb](std::uint32_t v) {
        return xrgb ? v & 0xFFFFFF : target.FromRgb(v & 0xFFFFFF);
      };
      if (bpp == 4)
        ExpandRow<std::uint32_t, std::uint32_t>(in, width, k, out, convert);
      else
        ExpandRow<std::uint32_t, std::uint16_t>(in, width, k, out, convert);
    }
    // The rows that repeat this game row are copies of the first.
    for (int r = 1; r < k; ++r) std::memcpy(out + static_cast<std::ptrdiff_t>(r) * screenPitch, out, rowBytes);
  }
}

// Used by the smooth path alone: with a whole scale the table holds target pixels, not 0x00RRGGBB.
std::uint32_t PictureScaler::SourceRgb(const std::uint8_t* row, int x) const {
  if (sourceBits_ == 16) return table565_[Load<std::uint16_t>(row + 2 * x)];
  return Load<std::uint32_t>(row + 4 * x) & 0xFFFFFF;
}

void PictureScaler::WidenRow(const std::uint8_t* sourceRow, std::uint32_t* out, int from,
                             int to) const {
  for (int t = from; t < to; ++t) {
    const Tap c = columns_[static_cast<std::size_t>(t)];
    const std::uint32_t a = SourceRgb(sourceRow, c.index);
    // The neighbour is read just when it has a weight, as the last column may show the row's final
    // pixel. Output is indexed by target column, so entries outside [from, to) keep old data.
    out[t] = c.weight == 0 ? a : Blend(a, SourceRgb(sourceRow, c.index + 1), c.weight);
  }
}

void PictureScaler::StoreRow(const std::uint32_t* rgb, int count, std::uint8_t* target) const {
  if (targetIsXrgb_) {
    // An XRGB8888 pixel has the same bits as the blended 0x00RRGGBB value, so the row is copied as
    // it is.
    std::memcpy(target, rgb, static_cast<std::size_t>(count) * 4);
  } else if (target_.bytesPerPixel == 4) {
    auto* out = reinterpret_cast<std::uint32_t*>(target);
    for (int t = 0; t < count; ++t) out[t] = target_.FromRgb(rgb[t]);
  } else {
    auto* out = reinterpret_cast<std::uint16_t*>(target);
    for (int t = 0; t < count; ++t) out[t] = static_cast<std::uint16_t>(target_.FromRgb(rgb[t]));
  }
}

// Scales in two steps: source rows are widened to the target columns, then two of them are blended
// for each target row. The slots are emptied on each call, because what they hold belongs to one
// picture content and one column range.
void PictureScaler::DrawSmooth(const std::uint8_t* picture, int picturePitch,
                               std::uint8_t* screen, int screenPitch, const PictureRect& part) {
  const int from = part.x;
  const int to = part.x + part.width;
  // Rows r and r + 1 have different parities, so the two slots hold both at once.
  widenedRow_[0] = widenedRow_[1] = -1;
  auto widened = [&](int row) -> const std::uint32_t* {
    const int slot = row & 1;
    // Going from source rows 4 and 5 to 5 and 6, row 5 stays in slot 1 and row 6 replaces row 4 in
    // slot 0, so just one row is widened.
    if (widenedRow_[slot] != row) {
      WidenRow(picture + static_cast<std::ptrdiff_t>(row) * picturePitch, widened_[slot].data(),
               from, to);
      widenedRow_[slot] = row;
    }
    return widened_[slot].data();
  };
  const int bpp = target_.bytesPerPixel;
  const std::size_t rowBytes = static_cast<std::size_t>(part.width) * bpp;
  const std::uint8_t* previous = nullptr;
  Tap previousTap{-1, -1};
  for (int ty = part.y; ty < part.y + part.height; ++ty) {
    const Tap r = rows_[static_cast<std::size_t>(ty)];
    std::uint8_t* out = screen + static_cast<std::ptrdiff_t>(layout_.y + ty) * screenPitch +
                        static_cast<std::ptrdiff_t>(layout_.x + from) * bpp;
    // Equal taps give equal pixels. From 480 to 1152 rows with prescale 3, the first two target
    // rows both have tap {0, 0}, so the second is copied from the screen row just written.
    if (previous != nullptr && r.index == previousTap.index && r.weight == previousTap.weight) {
      std::memcpy(out, previous, rowBytes);  // a repeat of the row above
    } else if (r.weight == 0) {
      StoreRow(widened(r.index) + from, part.width, out);
    } else {
      const std::uint32_t* a = widened(r.index);
      const std::uint32_t* b = widened(r.index + 1);
      for (int t = from; t < to; ++t) blended_[t] = Blend(a[t], b[t], r.weight);
      StoreRow(blended_.data() + from, part.width, out);
    }
    previous = out;
    previousTap = r;
  }
}
