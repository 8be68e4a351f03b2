// The desktop's scale from what X11 and Windows say about it.
#include "platform/kit/desktop_scale.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* kXftDpiName = "Xft.dpi";
// GDK_SCALE of more than this is taken for a typing error rather than a desktop.
constexpr long kMaxGdkScale = 8;

// The value of resource `name` in a database of lines "name:\tvalue": a pointer to its
// first character, or null.
const char* ResourceValue(const char* resources, const char* name) {
  const std::size_t length = std::strlen(name);
  for (const char* line = resources; line != nullptr && *line != '\0';) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (std::strncmp(p, name, length) == 0) {
      p += length;
      while (*p == ' ' || *p == '\t') ++p;
      if (*p == ':') {
        ++p;
        while (*p == ' ' || *p == '\t') ++p;
        return p;
      }
    }
    line = std::strchr(line, '\n');
    if (line != nullptr) ++line;
  }
  return nullptr;
}
}  // namespace

int ScalePercentFromDpi(int dpi) {
  if (dpi <= kUnscaledDpi) return kUnscaledPercent;
  return (dpi * kUnscaledPercent + kUnscaledDpi / 2) / kUnscaledDpi;
}

int X11DesktopScalePercent(const char* gdkScale, const char* resources) {
  if (gdkScale != nullptr && *gdkScale != '\0') {
    char* end = nullptr;
    const long scale = std::strtol(gdkScale, &end, 10);
    if (*end == '\0' && scale >= 1 && scale <= kMaxGdkScale)
      return static_cast<int>(scale) * kUnscaledPercent;
  }
  const char* dpi = resources != nullptr ? ResourceValue(resources, kXftDpiName) : nullptr;
  if (dpi == nullptr || std::isdigit(static_cast<unsigned char>(*dpi)) == 0)
    return kUnscaledPercent;
  // Xft.dpi may carry a fraction (96.0): its whole part is the DPI.
  return ScalePercentFromDpi(static_cast<int>(std::strtol(dpi, nullptr, 10)));
}

int ScaledLength(int units, int percent) {
  return (units * percent + kUnscaledPercent / 2) / kUnscaledPercent;
}
