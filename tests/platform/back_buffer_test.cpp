// Filling the back buffer: every pixel the fill's value afterwards, whatever was drawn
// since the last fill and however, while rows known to hold the value are left alone.
#include "platform/back_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr int kW = BackBuffer::kWidth;
constexpr int kH = BackBuffer::kHeight;

// The first pixel that is not `value`, as "x,y"; empty when there is none.
std::string FirstOtherPixel(const BackBuffer& b, std::uint32_t value) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (b.PixelAt(x, y) != value) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

// Copies only the pixel's own bytes of `v`: two at 16 bits, four at 32, so the neighbouring pixel
// stays as it was.
void Put(std::uint8_t* at, const BackBuffer& b, std::uint32_t v) {
  std::memcpy(at, &v, static_cast<std::size_t>(b.bytesPerPixel));
}

struct Writer {
  const char* what;
  std::function<void(BackBuffer&, std::uint32_t)> write;
};

// Each writer must change at least one pixel. Fixed byte offsets land on a different column by
// depth: 8 bytes in is x = 4 at 16 bits and x = 2 at 32.
const Writer kWriters[] = {
    {"one row drawn", [](BackBuffer& b, std::uint32_t v) { Put(b.DrawRows(100, 101) + 8, b, v); }},
    {"rows drawn, cut off above",
     [](BackBuffer& b, std::uint32_t v) {
       // The range starts above the picture, so its pointer is dropped and row 2, the last one it
       // covers, is asked for again to write on.
       b.DrawRows(-5, 3);
       Put(b.DrawRows(2, 3) + static_cast<std::size_t>(kW - 1) * b.bytesPerPixel, b, v);
     }},
    {"the last rows drawn, cut off below",
     [](BackBuffer& b, std::uint32_t v) {
       // The end row is exclusive and lies past the picture: only kH - 2 and kH - 1 exist, and
       // both get a pixel.
       std::uint8_t* row = b.DrawRows(kH - 2, kH + 10);
       Put(row, b, v);
       Put(row + b.pitch, b, v);
     }},
    {"a span of rows drawn",
     [](BackBuffer& b, std::uint32_t v) {
       std::uint8_t* row = b.DrawRows(200, 240);
       for (int y = 0; y < 40; ++y) Put(row + static_cast<std::ptrdiff_t>(y) * b.pitch + 40, b, v);
     }},
    {"anywhere, through the whole buffer",
     [](BackBuffer& b, std::uint32_t v) {
       // No row is named here, so the buffer cannot tell that only row 333 changed.
       Put(b.MutablePixels().data() + static_cast<std::size_t>(333) * b.pitch, b, v);
     }},
};

class BackBufferFill : public ::testing::TestWithParam<int> {};

TEST_P(BackBufferFill, LeavesEveryPixelItsValueWhateverWasDrawnSince) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    // A new buffer for each writer, so no row's state carries over from the one before.
    BackBuffer b(GetParam());
    const std::uint32_t black = b.MapRgb(0, 0, 0);
    const std::uint32_t blue = b.MapRgb(0, 0, 200);
    const std::uint32_t ink = b.MapRgb(250, 250, 250);
    b.Fill(black);
    w.write(b, ink);
    // Without this check, a writer that drew nothing would let the checks below pass for no
    // reason.
    EXPECT_NE(FirstOtherPixel(b, black), "") << "the writer wrote nothing";
    b.Fill(black);
    EXPECT_EQ(FirstOtherPixel(b, black), "");
    // The same again after a fill of another value, and back.
    w.write(b, ink);
    // Rows the writer left alone still hold black, so a fill that skipped every undrawn row would
    // fail here.
    b.Fill(blue);
    EXPECT_EQ(FirstOtherPixel(b, blue), "");
    w.write(b, ink);
    b.Fill(black);
    EXPECT_EQ(FirstOtherPixel(b, black), "");
  }
}

TEST_P(BackBufferFill, RowsAreKnownPlainFromTheFillUntilDrawnOn) {
  BackBuffer b(GetParam());
  for (int y = 0; y < kH; ++y) ASSERT_FALSE(b.PlainRow(y)) << "before any fill, row " << y;
  const std::uint32_t grey = b.MapRgb(90, 90, 90);
  b.Fill(grey);
  EXPECT_EQ(b.FillValue(), grey);
  b.DrawRows(10, 12);
  b.DrawRows(kH - 1, kH + 5);
  for (int y = 0; y < kH; ++y)
    EXPECT_EQ(b.PlainRow(y), y != 10 && y != 11 && y != kH - 1) << "row " << y;
  // The call alone ends the knowledge for every row, though nothing is written through it.
  b.MutablePixels();
  for (int y = 0; y < kH; ++y) ASSERT_FALSE(b.PlainRow(y)) << "after a write anywhere, row " << y;
  // Makes the rows plain again, so that the check after it shows the effect of Reset and not of
  // MutablePixels.
  b.Fill(grey);
  b.Reset(GetParam() == 16 ? 32 : 16);
  for (int y = 0; y < kH; ++y) ASSERT_FALSE(b.PlainRow(y)) << "after a new depth, row " << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, BackBufferFill, ::testing::Values(16, 32));

}  // namespace
