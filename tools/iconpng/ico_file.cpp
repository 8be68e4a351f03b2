// The program's icon as a Windows .ico file with 32-bit pictures and their masks.
#include "ico_file.h"

namespace {

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr std::uint32_t kDirectoryHeaderBytes = 6;
constexpr std::uint32_t kDirectoryEntryBytes = 16;
constexpr std::uint32_t kBitmapHeaderBytes = 40;

// A BITMAPINFOHEADER-headed bitmap: the height counts the colour rows and the mask's.
std::string Bitmap(const IcoImage& image) {
  const int n = image.size;
  std::string out;
  Put32(out, kBitmapHeaderBytes);
  Put32(out, static_cast<std::uint32_t>(n));
  Put32(out, static_cast<std::uint32_t>(2 * n));
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  for (int i = 0; i < 6; ++i) Put32(out, 0);  // no compression, sizes and palette unused
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < n; ++x) Put32(out, image.argb[static_cast<std::size_t>(y) * n + x]);
  }
  // Mask rows are padded to whole 32-bit words; a set bit is a transparent pixel.
  const int rowBytes = (n + 31) / 32 * 4;
  for (int y = n - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(rowBytes), '\0');
    for (int x = 0; x < n; ++x) {
      if ((image.argb[static_cast<std::size_t>(y) * n + x] >> 24) == 0) {
        row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
      }
    }
    out += row;
  }
  return out;
}

}  // namespace

std::string IcoFileBytes(const std::vector<IcoImage>& images) {
  std::vector<std::string> bodies;
  for (const IcoImage& image : images) bodies.push_back(image.png.empty() ? Bitmap(image) : image.png);

  std::string out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset =
      kDirectoryHeaderBytes + kDirectoryEntryBytes * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // A byte each for width and height, where 0 stands for 256.
    const auto side = static_cast<char>(images[i].size >= 256 ? 0 : images[i].size);
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    Put16(out, 1);     // planes
    Put16(out, 32);    // bits per pixel
    Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const std::string& body : bodies) out += body;
  return out;
}
