// A picture written out as a 24-bit bottom-up BMP file in the form each picture asks for.
#include "bmp_file.h"

#include "bytes_out.h"

namespace {
constexpr std::uint32_t kHeaderBytes = 54;  // 14-byte file header + 40-byte information header
constexpr std::uint32_t kInfoHeaderBytes = 40;
}  // namespace

int BmpRowBytes(int width) { return (width * 3 + 3) / 4 * 4; }

std::vector<std::uint8_t> EncodeBmp(const Picture& p, const BmpForm& form) {
  const int rowBytes = BmpRowBytes(p.width);
  const auto fileSize = static_cast<std::uint32_t>(kHeaderBytes + rowBytes * p.height + form.trailingZeroBytes);
  std::vector<std::uint8_t> o;
  o.reserve(fileSize);
  PutText(o, "BM");
  Put32(o, fileSize);
  Put32(o, 0);  // two reserved words
  Put32(o, kHeaderBytes);
  Put32(o, kInfoHeaderBytes);
  Put32(o, static_cast<std::uint32_t>(p.width));
  Put32(o, static_cast<std::uint32_t>(p.height));  // positive: rows stored bottom-up
  Put16(o, 1);
  Put16(o, 24);
  Put32(o, 0);  // no compression
  Put32(o, form.imageSizeField);
  Put32(o, static_cast<std::uint32_t>(form.pixelsPerMetre));
  Put32(o, static_cast<std::uint32_t>(form.pixelsPerMetre));
  Put32(o, 0);
  Put32(o, 0);
  for (int stored = 0; stored < p.height; ++stored) {
    const int y = p.height - 1 - stored;
    for (int x = 0; x < p.width; ++x) {
      const Rgb& c = p.at(x, y);
      o.push_back(c.b);
      o.push_back(c.g);
      o.push_back(c.r);
    }
    for (int i = 0; i < rowBytes - p.width * 3; ++i) o.push_back(form.padding ? form.padding(stored, i) : 0);
  }
  o.insert(o.end(), static_cast<std::size_t>(form.trailingZeroBytes), 0);
  return o;
}
