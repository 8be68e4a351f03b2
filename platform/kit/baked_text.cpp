// Text drawn from the baked glyph table: CP1252 strings, kerned, in either face, onto the back
// buffer.
#include "platform/kit/baked_text.h"

#include <algorithm>
#include <cstring>

#include "platform/back_buffer.h"
#include "platform/little_endian.h"

namespace {

// Reads a glyph table into faces, lays a byte string out on a pen line measured in 64ths of a
// pixel, and turns that layout into a coverage image which the painter copies to the screen in one
// colour. Read checks counts and coverage ranges against the input's size, and the layout and
// drawing code rely on that. Rendering and measuring share LayOut, so both work from the same box.
// The painter draws only between a successful OpenText and CloseText. Glyph coverage points into
// the table's own bytes, which have to outlive the faces.
std::int16_t Signed16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadLittleEndian16(p)); }

// 26.6 fixed point to whole pixels, rounding down.
constexpr int Floor64(long v) { return static_cast<int>((v & -64) / 64); }

// Glyph sizes stay far below this; anything larger is a damaged table.
constexpr int kMaxGlyphSide = 256;

struct Placed {
  const GlyphTable::Glyph* glyph;
  long x;  // 64ths of a pixel from the first pen position
};

// Where each glyph goes and the box around them all.
struct Layout {
  std::vector<Placed> placed;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Text ends at the first NUL, or at the end of the view if there is none. Empty text still gets a
// box of face.height rows, with no width.
Layout LayOut(const GlyphTable::Face& face, std::string_view bytes) {
  Layout out;
  out.maxY = face.height;
  // The pen keeps its fraction and is rounded only where a glyph is placed, so rounding errors do
  // not add up. Three advances of 100 put the first glyphs at 0, 100 and 200, which is pixels 0, 1
  // and 3.
  long x = 0;
  int previous = -1;
  for (const char ch : bytes.substr(0, bytes.find('\0'))) {
    const auto byte = static_cast<unsigned char>(ch);
    const GlyphTable::Glyph* g = face.Of(byte);
    // A byte without a glyph leaves `previous` alone, so the glyphs on either side of it are
    // kerned as neighbours.
    if (g == nullptr) continue;
    if (previous >= 0) x += face.Kerning(static_cast<unsigned char>(previous), byte);
    previous = byte;
    out.placed.push_back({g, x});
    // Kerning can pull the pen below zero, where rounding down matters: -10 becomes pixel -1,
    // while plain division would give 0.
    const int left = Floor64(x) + g->boxLeft;
    // Rows count down from the top of the line, boxTop counts up from the baseline: ascent 12 and
    // boxTop 9 start the box at row 3.
    const int top = face.ascent - g->boxTop;
    out.minX = std::min(out.minX, left);
    out.maxX = std::max(out.maxX, left + g->boxWidth);
    out.minY = std::min(out.minY, top);
    out.maxY = std::max(out.maxY, top + g->boxRows);
    x += g->advance;
  }
  // A text of spaces is as wide as its advances.
  out.maxX = std::max(out.maxX, Floor64(x));
  return out;
}

}  // namespace

const GlyphTable::Glyph* GlyphTable::Face::Of(unsigned char byte) const {
  if (byte < glyphs::kFirstByte) return nullptr;
  return &glyphs[byte - glyphs::kFirstByte];
}

std::int32_t GlyphTable::Face::Kerning(unsigned char first, unsigned char second) const {
  // The binary search needs the pairs sorted by first, then second byte, which Read enforces. It
  // lands on the first pair not below the wanted one, so the match is tested again; an absent pair
  // kerns by 0.
  const auto it = std::lower_bound(kerns.begin(), kerns.end(), Kern{first, second, 0},
                                   [](const Kern& a, const Kern& b) {
                                     return a.first != b.first ? a.first < b.first : a.second < b.second;
                                   });
  return it != kerns.end() && it->first == first && it->second == second ? it->x : 0;
}

// All or nothing: one bad face, glyph or kerning pair rejects the whole table.
std::optional<GlyphTable> GlyphTable::Read(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < glyphs::kHeaderBytes ||
      std::memcmp(bytes.data(), glyphs::kMagic, sizeof glyphs::kMagic) != 0 ||
      ReadLittleEndian16(bytes.data() + 4) != glyphs::kFaceCount)
    return std::nullopt;
  GlyphTable table;
  std::size_t at = glyphs::kHeaderBytes;
  for (int f = 0; f < glyphs::kFaceCount; ++f) {
    // `at` never passes the end of the input, so this unsigned subtraction cannot wrap.
    if (bytes.size() - at < glyphs::kFaceHeaderBytes) return std::nullopt;
    const std::uint8_t* p = bytes.data() + at;
    Face face;
    face.ascent = Signed16(p);
    face.height = Signed16(p + 2);
    const std::size_t kernCount = ReadLittleEndian16(p + 4);
    const std::size_t coverageBytes = ReadLittleEndian32(p + 6);
    at += glyphs::kFaceHeaderBytes;
    const std::size_t glyphBytes = glyphs::kGlyphCount * glyphs::kGlyphBytes;
    const std::size_t kernBytes = kernCount * glyphs::kKernBytes;
    // The order of these tests matters: coverageBytes is compared only once the glyph and kerning
    // records are known to fit, so the remainder cannot wrap.
    if (face.height <= 0 || face.height > kMaxGlyphSide ||
        bytes.size() - at < glyphBytes + kernBytes ||
        bytes.size() - at - glyphBytes - kernBytes < coverageBytes)
      return std::nullopt;
    const std::uint8_t* coverage = bytes.data() + at + glyphBytes + kernBytes;
    for (int i = 0; i < glyphs::kGlyphCount; ++i) {
      const std::uint8_t* g = bytes.data() + at + i * glyphs::kGlyphBytes;
      Glyph glyph{Signed16(g), Signed16(g + 2), Signed16(g + 4), Signed16(g + 6),
                  Signed16(g + 8), Signed16(g + 10), ReadLittleEndian16(g + 12),
                  ReadLittleEndian16(g + 14), static_cast<std::int32_t>(ReadLittleEndian32(g + 16)),
                  {}};
      const std::size_t offset = ReadLittleEndian32(g + 20);
      const std::size_t size = static_cast<std::size_t>(glyph.width) * glyph.rows;
      // The offset is tested before it is subtracted. With 100 coverage bytes, offset 90 and size
      // 12, only 10 remain and the table is refused.
      if (glyph.width > kMaxGlyphSide || glyph.rows > kMaxGlyphSide || glyph.boxWidth < 0 ||
          glyph.boxRows < 0 || offset > coverageBytes || coverageBytes - offset < size)
        return std::nullopt;
      glyph.coverage = {coverage + offset, size};
      face.glyphs.push_back(glyph);
    }
    at += glyphBytes;
    for (std::size_t k = 0; k < kernCount; ++k) {
      const std::uint8_t* q = bytes.data() + at + k * glyphs::kKernBytes;
      const Kern kern{q[0], q[1], Signed16(q + 2)};
      // Out of order, the search would miss pairs.
      if (!face.kerns.empty() && (face.kerns.back().first > kern.first ||
                                  (face.kerns.back().first == kern.first &&
                                   face.kerns.back().second >= kern.second)))
        return std::nullopt;
      face.kerns.push_back(kern);
    }
    at += kernBytes + coverageBytes;
    table.faces_.push_back(std::move(face));
  }
  // Bytes left over after the last face also reject the table.
  if (at != bytes.size()) return std::nullopt;
  return table;
}

const GlyphTable* GlyphTable::Embedded() {
  // Parsed once, on the first call; a failed read is kept too, so later calls return null without
  // trying again.
  static const std::optional<GlyphTable> table = Read(glyphs::GlyphTableBytes());
  return table ? &*table : nullptr;
}

TextImage RenderText(const GlyphTable::Face& face, std::string_view bytes) {
  const Layout layout = LayOut(face, bytes);
  TextImage image;
  image.width = layout.maxX - layout.minX;
  image.height = layout.maxY - layout.minY;
  // Text without width yields a default image, dropping the height set above, while MeasureText
  // still reports the line's height.
  if (image.width <= 0) return TextImage{};
  image.coverage.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  // A glyph reaching left of the pen or above the line moves the whole text in its box.
  const int startX = -layout.minX, startY = -layout.minY;
  for (const Placed& p : layout.placed) {
    const GlyphTable::Glyph& g = *p.glyph;
    // The box was measured from boxLeft and boxTop, but the bitmap is placed by left and top, so
    // it may stick out and needs the clipping below.
    const int x0 = startX + Floor64(p.x) + g.left;
    const int y0 = startY + face.ascent - g.top;
    // Clipped to the box; overlapping glyphs add their coverage together as bits.
    for (int row = std::max(0, -y0); row < g.rows && y0 + row < image.height; ++row) {
      const std::uint8_t* src = g.coverage.data() + static_cast<std::size_t>(row) * g.width;
      std::uint8_t* dst = image.coverage.data() + static_cast<std::size_t>(y0 + row) * image.width;
      for (int col = std::max(0, -x0); col < g.width && x0 + col < image.width; ++col)
        dst[x0 + col] |= src[col];
    }
  }
  return image;
}

void MeasureText(const GlyphTable::Face& face, std::string_view bytes, int& width, int& height) {
  const Layout layout = LayOut(face, bytes);
  width = layout.maxX - layout.minX;
  height = layout.maxY - layout.minY;
}

namespace {

// Borrows the face and, while text is open, the screen. Without a table, OpenText fails and
// DrawString does nothing.
class GameTextPainter final : public TextPainter {
 public:
  explicit GameTextPainter(const GlyphTable* table)
      : face_(table != nullptr ? &table->Of(glyphs::Face::Game) : nullptr) {}

  bool OpenText(BackBuffer& screen) override {
    // DrawString writes whole 2- or 4-byte pixels in any of the kHeight rows, so other depths and
    // too small a buffer are refused. A refusal also drops a screen opened earlier.
    const bool drawable = face_ != nullptr &&
                          (screen.bytesPerPixel == 2 || screen.bytesPerPixel == 4) &&
                          screen.pixels().size() >=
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

  // The pen marks the top left of the text's box, not its baseline. Kerning does not reach across
  // calls.
  void DrawString(std::string_view bytes) override {
    if (screen_ == nullptr || bytes.empty()) return;
    const TextImage text = RenderText(*face_, bytes);
    const std::uint32_t colour = screen_->MapRgb(red_, green_, blue_);
    for (int row = 0; row < text.height; ++row) {
      const long y = static_cast<long>(penY_) + row;
      if (y < 0 || y >= BackBuffer::kHeight) continue;
      const std::uint8_t* src = text.coverage.data() + static_cast<std::size_t>(row) * text.width;
      std::uint8_t* line = screen_->DrawRows(y, y + 1);
      // Columns off either side are cut here, so x below stays within the row: a pen at -5 starts
      // with column 5.
      const long first = std::max<long>(0, -static_cast<long>(penX_));
      const long last = std::min<long>(text.width, BackBuffer::kWidth - static_cast<long>(penX_));
      for (long col = first; col < last; ++col) {
        // The game face is black and white: any coverage is the colour.
        if (src[col] == 0) continue;
        const long x = penX_ + col;
        if (screen_->bytesPerPixel == 2) {
          reinterpret_cast<std::uint16_t*>(line)[x] = static_cast<std::uint16_t>(colour);
        } else {
          reinterpret_cast<std::uint32_t*>(line)[x] = colour;
        }
      }
    }
    // Moves by the image's width, even when part or all of the text was off screen.
    penX_ += text.width;
  }

  void CloseText() override { screen_ = nullptr; }

 private:
  const GlyphTable::Face* face_;
  BackBuffer* screen_ = nullptr;
  int red_ = 0, green_ = 0, blue_ = 0;
  int penX_ = 0, penY_ = 0;
};

}  // namespace

std::unique_ptr<TextPainter> MakeGameTextPainter() { return MakeGameTextPainter(GlyphTable::Embedded()); }

std::unique_ptr<TextPainter> MakeGameTextPainter(const GlyphTable* table) {
  return std::make_unique<GameTextPainter>(table);
}
