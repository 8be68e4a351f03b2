// qx-window-probe: what the Windows window system shows of the game, for the tests under
// Wine. It looks at the visible top-level windows whose title is exactly TITLE:
//   qx-window-probe client TITLE   one line "WIDTHxHEIGHT" a window: its client area
//   qx-window-probe texts TITLE    one line a child control with text: its class and text
//   qx-window-probe icon TITLE     one line "error" a child showing the system's error icon
//   qx-window-probe frame TITLE    one line "OX,OY CX,CY WxH min M max X" a window: the outer
//                                  corner, the client area's corner and size on the screen,
//                                  and whether the style has the minimise, maximise box
// Exit code 1 when there is no such window. Texts are written in UTF-8.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// IDI_ERROR, for the wide-character functions (the header's is a narrow string).
const wchar_t* const kErrorIcon = MAKEINTRESOURCEW(32513);

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::wstring Wide(const char* s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
  w.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
  return w;
}

std::wstring TextOf(HWND w) {
  wchar_t buf[1024];
  const int n = GetWindowTextW(w, buf, 1024);
  return std::wstring(buf, static_cast<std::size_t>(n > 0 ? n : 0));
}

std::wstring ClassOf(HWND w) {
  wchar_t buf[256];
  const int n = GetClassNameW(w, buf, 256);
  return std::wstring(buf, static_cast<std::size_t>(n > 0 ? n : 0));
}

// A DIB section of `w` x `h` 32-bit pixels selected into a memory DC.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  std::uint32_t* bits = nullptr;
  int w = 0, h = 0;
  Canvas(int width, int height) : w(width), h(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<std::uint32_t*>(p);
    if (bmp != nullptr) old = SelectObject(dc, bmp);
  }
  ~Canvas() {
    if (bmp != nullptr) {
      SelectObject(dc, old);
      DeleteObject(bmp);
    }
    DeleteDC(dc);
  }
  std::vector<std::uint32_t> Pixels() const {
    GdiFlush();
    std::vector<std::uint32_t> v(bits, bits + w * h);
    for (auto& p : v) p &= 0xFFFFFF;
    return v;
  }
};

// Whether the control shows the system's error icon: its pixels on the screen against that
// icon drawn here on the control's own background colour. (The control's icon handle
// belongs to the other process: it cannot be drawn from here.)
bool ShowsErrorIcon(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  Canvas shown(w, h), expected(w, h);
  if (shown.bits == nullptr || expected.bits == nullptr) return false;
  HDC screen = GetDC(nullptr);
  BitBlt(shown.dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  BitBlt(expected.dc, 0, 0, w, h, shown.dc, 0, 0, SRCCOPY);
  HBRUSH back = CreateSolidBrush(GetPixel(shown.dc, 0, 0));
  RECT all{0, 0, w, h};
  FillRect(expected.dc, &all, back);
  DeleteObject(back);
  DrawIconEx(expected.dc, 0, 0, LoadIconW(nullptr, kErrorIcon), 0, 0, 0, nullptr,
             DI_NORMAL | DI_DEFAULTSIZE);
  return shown.Pixels() == expected.Pixels();
}

struct Search {
  std::wstring title;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  if (IsWindowVisible(w) && TextOf(w) == s->title) s->found.push_back(w);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND w, LPARAM p) {
  reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qx-window-probe client|texts|icon|frame TITLE\n");
    return 2;
  }
  const std::string what = argv[1];
  Search s{Wide(argv[2]), {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&s));
  if (s.found.empty()) return 1;
  for (HWND w : s.found) {
    if (what == "client") {
      RECT r{};
      GetClientRect(w, &r);
      std::printf("%ldx%ld\n", r.right - r.left, r.bottom - r.top);
      continue;
    }
    if (what == "frame") {
      RECT outer{}, client{};
      GetWindowRect(w, &outer);
      GetClientRect(w, &client);
      POINT corner{0, 0};
      ClientToScreen(w, &corner);
      const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
      std::printf("%ld,%ld %ld,%ld %ldx%ld min %d max %d\n", outer.left, outer.top, corner.x,
                  corner.y, client.right, client.bottom, (style & WS_MINIMIZEBOX) != 0 ? 1 : 0,
                  (style & WS_MAXIMIZEBOX) != 0 ? 1 : 0);
      continue;
    }
    std::vector<HWND> children;
    EnumChildWindows(w, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND c : children) {
      if (what == "texts") {
        const std::wstring text = TextOf(c);
        if (!text.empty()) std::printf("%s %s\n", Utf8(ClassOf(c)).c_str(), Utf8(text).c_str());
      } else if (what == "icon") {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(c, STM_GETICON, 0, 0));
        if (icon != nullptr && ShowsErrorIcon(c)) std::printf("error\n");
      }
    }
  }
  std::fflush(stdout);
  return 0;
}
