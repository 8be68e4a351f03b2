// Paints the classic dialogs into a plain picture, as the classic desktop drew its dialog
// controls: button-face grey, etched group frame, sunken round radio buttons and square
// check boxes, raised push buttons, a dotted focus rectangle and embossed grey text on
// disabled controls.
#include "platform/kit/dialog_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/controls.h"
#include "platform/kit/baked_text.h"
#include "platform/kit/message_box.h"

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};
// The classic system colours.
constexpr Rgb kFace{212, 208, 200};
constexpr Rgb kHighlight{255, 255, 255};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kDarkShadow{64, 64, 64};
constexpr Rgb kWindow{255, 255, 255};
constexpr Rgb kText{0, 0, 0};
constexpr Rgb kGreyText{128, 128, 128};
// The error icon's disc, rim and cross.
constexpr Rgb kErrorRed{255, 0, 0};
constexpr Rgb kErrorRim{128, 0, 0};
constexpr Rgb kErrorCross{255, 255, 255};

constexpr int kBoxSize = 13;      // check box and radio button glyphs
constexpr int kTextGap = 4;       // from the glyph to its text
constexpr int kCaptionIndent = 8;  // group caption from the frame's left edge
constexpr int kFocusInset = 4;    // push button's focus rectangle from its edges

// The classic check mark, placed inside the check box's white square.
constexpr const char* kCheckMark[] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};
constexpr int kCheckMarkOffset = 3;

// The dialog face of the baked glyph table: the classic 8-point dialog font's place, in
// DejaVu Sans; null if the table were unusable (no text then).
const GlyphTable::Face* DialogFace() {
  const GlyphTable* table = GlyphTable::Embedded();
  return table != nullptr ? &table->Of(glyphs::Face::Dialog) : nullptr;
}

// Draws into a picture; whatever falls outside it is cut off.
class Painter {
 public:
  explicit Painter(DialogPicture& picture) : p_(picture) {}

  void Point(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= p_.width || y >= p_.height) return;
    std::uint8_t* px = Pixel(x, y);
    px[0] = c.r;
    px[1] = c.g;
    px[2] = c.b;
  }
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) Point(i, j, c);
    }
  }
  // Both ends included.
  void HLine(int x0, int x1, int y, Rgb c) { Fill(std::min(x0, x1), y, std::abs(x1 - x0) + 1, 1, c); }
  void VLine(int x, int y0, int y1, Rgb c) { Fill(x, std::min(y0, y1), 1, std::abs(y1 - y0) + 1, c); }
  // A one-pixel frame lit from the top left: `topLeft` on those sides, `bottomRight` on
  // the others.
  void Frame(int x, int y, int w, int h, Rgb topLeft, Rgb bottomRight) {
    HLine(x, x + w - 2, y, topLeft);
    VLine(x, y, y + h - 2, topLeft);
    HLine(x, x + w - 1, y + h - 1, bottomRight);
    VLine(x + w - 1, y, y + h - 1, bottomRight);
  }
  // Every other pixel, as the system drew focus.
  void DottedFrame(int x, int y, int w, int h) {
    for (int i = x; i < x + w; i += 2) {
      Point(i, y, kText);
      Point(i, y + h - 1, kText);
    }
    for (int j = y; j < y + h; j += 2) {
      Point(x, j, kText);
      Point(x + w - 1, j, kText);
    }
  }

  // Size of a text in the dialog font; 0 x 0 without a font.
  static void Measure(const std::string& text, int& w, int& h) {
    w = h = 0;
    if (const GlyphTable::Face* face = DialogFace()) MeasureText(*face, text, w, h);
  }
  // Draws a text with its top-left at (x, y), cut at `maxWidth`: the colour laid over the
  // window with the glyphs' coverage as its weight.
  void Text(const std::string& text, int x, int y, int maxWidth, Rgb c) {
    const GlyphTable::Face* face = DialogFace();
    if (face == nullptr || text.empty() || maxWidth <= 0) return;
    const TextImage image = RenderText(*face, text);
    const int w = std::min(image.width, maxWidth);
    for (int row = 0; row < image.height; ++row) {
      const std::uint8_t* coverage = image.coverage.data() + static_cast<std::size_t>(row) * image.width;
      for (int col = 0; col < w; ++col) Blend(x + col, y + row, c, coverage[col]);
    }
  }
  // Enabled: black. Disabled: grey with a white copy one pixel down and right, the
  // classic embossed look.
  void Label(const std::string& text, int x, int y, int maxWidth, bool enabled) {
    if (enabled) {
      Text(text, x, y, maxWidth, kText);
    } else {
      Text(text, x + 1, y + 1, maxWidth, kHighlight);
      Text(text, x, y, maxWidth, kGreyText);
    }
  }

 private:
  std::uint8_t* Pixel(int x, int y) {
    return p_.rgba.data() + (static_cast<std::size_t>(y) * p_.width + x) * 4;
  }
  // The colour's and the window's shares weighed in 256ths, each rounded down: how the
  // desktop's blitters mixed a glyph's edge, so the text keeps its pixels.
  void Blend(int x, int y, Rgb c, int alpha) {
    if (alpha == 0 || x < 0 || y < 0 || x >= p_.width || y >= p_.height) return;
    if (alpha == 255) return Point(x, y, c);
    std::uint8_t* px = Pixel(x, y);
    const std::uint8_t to[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
      px[k] = static_cast<std::uint8_t>(((to[k] * alpha) >> 8) + ((px[k] * (255 - alpha)) >> 8));
  }

  DialogPicture& p_;
};

void PaintGroupBox(Painter& p, const ControlSet::Control& c) {
  int tw = 0, th = 0;
  p.Measure(c.text, tw, th);
  // The frame runs through the middle of the caption's line.
  const int top = c.y + th / 2;
  const int h = c.height - th / 2;
  // Etched: a sunken line outside, a raised one inside.
  p.Frame(c.x, top, c.width, h, kShadow, kHighlight);
  p.Frame(c.x + 1, top + 1, c.width - 2, h - 2, kHighlight, kShadow);
  if (!c.text.empty()) {
    const int tx = c.x + kCaptionIndent;
    const int maxWidth = c.width - 2 * kCaptionIndent;
    p.Fill(tx - 2, c.y, std::min(tw, maxWidth) + 4, th, kFace);
    p.Label(c.text, tx, c.y, maxWidth, c.enabled);
  }
}

// The classic 12-pixel radio button: S shadow and H highlight outside, D dark shadow and
// L face inside, W the well, and the dot's 4 x 4 rounded square in the middle.
constexpr int kRadioSize = 12;
constexpr const char* kRadioArt[kRadioSize] = {
    "....SSSS....", "..SSDDDDSS..", ".SDDWWWWDDH.", ".SDWWWWWWLH.",
    "SDWWWWWWWWLH", "SDWWWWWWWWLH", "SDWWWWWWWWLH", "SDWWWWWWWWLH",
    ".SDWWWWWWLH.", ".SLLWWWWLLH.", "..HHLLLLHH..", "....HHHH....",
};
constexpr const char* kRadioDot[4] = {".##.", "####", "####", ".##."};
constexpr int kRadioDotOffset = 4;

void PaintRadioGlyph(Painter& p, int x, int y, bool checked, bool enabled) {
  for (int j = 0; j < kRadioSize; ++j) {
    for (int i = 0; i < kRadioSize; ++i) {
      switch (kRadioArt[j][i]) {
        case 'S': p.Point(x + i, y + j, kShadow); break;
        case 'H': p.Point(x + i, y + j, kHighlight); break;
        case 'D': p.Point(x + i, y + j, kDarkShadow); break;
        case 'L': p.Point(x + i, y + j, kFace); break;
        case 'W': p.Point(x + i, y + j, enabled ? kWindow : kFace); break;
        default: break;
      }
    }
  }
  if (!checked) return;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      if (kRadioDot[j][i] == '#') {
        p.Point(x + kRadioDotOffset + i, y + kRadioDotOffset + j, enabled ? kText : kGreyText);
      }
    }
  }
}

// Sunken square: shadow and highlight outside, dark shadow and face inside, a white (or,
// disabled, face) well with the check mark.
void PaintCheckGlyph(Painter& p, int x, int y, bool checked, bool enabled) {
  p.Frame(x, y, kBoxSize, kBoxSize, kShadow, kHighlight);
  p.Frame(x + 1, y + 1, kBoxSize - 2, kBoxSize - 2, kDarkShadow, kFace);
  p.Fill(x + 2, y + 2, kBoxSize - 4, kBoxSize - 4, enabled ? kWindow : kFace);
  if (!checked) return;
  const Rgb mark = enabled ? kText : kGreyText;
  for (int j = 0; j < 7; ++j) {
    for (int i = 0; i < 7; ++i) {
      if (kCheckMark[j][i] == '#') p.Point(x + kCheckMarkOffset + i, y + kCheckMarkOffset + j, mark);
    }
  }
}

void PaintChoice(Painter& p, const ControlSet::Control& c, bool focused) {
  const int gy = c.y + (c.height - kBoxSize) / 2;
  if (c.kind == ControlSet::Kind::RadioButton) {
    PaintRadioGlyph(p, c.x, gy, c.checked, c.enabled);
  } else {
    PaintCheckGlyph(p, c.x, gy, c.checked, c.enabled);
  }
  int tw = 0, th = 0;
  p.Measure(c.text, tw, th);
  const int tx = c.x + kBoxSize + kTextGap;
  const int maxWidth = c.x + c.width - tx;
  const int ty = c.y + (c.height - th) / 2;
  p.Label(c.text, tx, ty, maxWidth, c.enabled);
  if (focused) p.DottedFrame(tx - 1, ty, std::min(tw, maxWidth) + 2, th);
}

void PaintPushButton(Painter& p, const ControlSet::Control& c, bool focused, bool pressed) {
  if (pressed) {
    p.Frame(c.x, c.y, c.width, c.height, kDarkShadow, kHighlight);
    p.Frame(c.x + 1, c.y + 1, c.width - 2, c.height - 2, kShadow, kFace);
  } else {
    p.Frame(c.x, c.y, c.width, c.height, kHighlight, kDarkShadow);
    p.Frame(c.x + 1, c.y + 1, c.width - 2, c.height - 2, kFace, kShadow);
  }
  int tw = 0, th = 0;
  p.Measure(c.text, tw, th);
  const int shift = pressed ? 1 : 0;  // the face seems to sink under the pointer
  const int maxWidth = c.width - 4;
  const int tx = c.x + (c.width - std::min(tw, maxWidth)) / 2 + shift;
  const int ty = c.y + (c.height - th) / 2 + shift;
  p.Label(c.text, tx, ty, maxWidth, c.enabled);
  if (focused) {
    p.DottedFrame(c.x + kFocusInset - 1 + shift, c.y + kFocusInset - 1 + shift,
                  c.width - 2 * kFocusInset + 2, c.height - 2 * kFocusInset + 2);
  }
}

void PaintErrorIcon(Painter& p, int x, int y) {
  for (int j = 0; j < MessageBoxDialog::kIconSize; ++j) {
    for (int i = 0; i < MessageBoxDialog::kIconSize; ++i) {
      switch (ErrorIconPixel(i, j)) {
        case 1: p.Point(x + i, y + j, kErrorRed); break;
        case 2: p.Point(x + i, y + j, kErrorRim); break;
        case 3: p.Point(x + i, y + j, kErrorCross); break;
        default: break;
      }
    }
  }
}

void PaintControls(Painter& p, const ControlSet& controls) {
  for (const ControlSet::Control& c : controls.Controls()) {
    const bool focused = controls.FocusedControl() == c.number && c.enabled;
    switch (c.kind) {
      case ControlSet::Kind::GroupBox:
        PaintGroupBox(p, c);
        break;
      case ControlSet::Kind::RadioButton:
      case ControlSet::Kind::CheckBox:
        PaintChoice(p, c, focused);
        break;
      case ControlSet::Kind::PushButton:
        PaintPushButton(p, c, focused, controls.PressedControl() == c.number);
        break;
    }
  }
}

DialogPicture FacePicture(int width, int height) {
  DialogPicture picture;
  if (width <= 0 || height <= 0) return picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
    picture.rgba[i] = kFace.r;
    picture.rgba[i + 1] = kFace.g;
    picture.rgba[i + 2] = kFace.b;
    picture.rgba[i + 3] = 255;
  }
  return picture;
}

}  // namespace

DialogPicture PaintControls(const ControlSet& controls, int width, int height) {
  DialogPicture picture = FacePicture(width, height);
  Painter p(picture);
  PaintControls(p, controls);
  return picture;
}

DialogPicture PaintMessageBox(const MessageBoxDialog& box) {
  DialogPicture picture = FacePicture(box.Width(), box.Height());
  Painter p(picture);
  PaintErrorIcon(p, box.IconX(), box.IconY());
  p.Text(box.Text(), box.TextX(), box.TextY(), box.Width() - box.TextX(), kText);
  PaintControls(p, box.Button());
  return picture;
}

void MeasureDialogText(const std::string& text, int& width, int& height) {
  Painter::Measure(text, width, height);
}
