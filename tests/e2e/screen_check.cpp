// screen_check SHOT.ppm SCREEN_W SCREEN_H X Y W H SCALE: checks a screenshot of the whole
// screen (binary PPM, as `import -window root ppm:FILE` writes it) for the game's picture
// in the rectangle X,Y,W,H: black everywhere outside it; inside, each SCALE x SCALE block
// from the rectangle's corner of one colour (every game pixel the same size; SCALE 0 for
// a smooth scale, where no blocks are checked); and the
// picture reaching out to the rectangle's sides (the score panel at the top, the cannon or
// the restart prompt at the bottom, the texts at left and right). Prints what is wrong and
// exits 1, or prints "ok" and exits 0.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// The picture's non-black pixels reach this close to each side of its rectangle, as a
// share of its size: the texts and the cannon stand near the edges of the game's screen.
constexpr int kReachPercent = 80;

struct Image {
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * w + x) * 3]; }
  bool Black(int x, int y) const {
    const unsigned char* p = At(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }
};

bool ReadPpm(const char* path, Image& img) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  int maxval = 0;
  const bool header = std::fscanf(f, "P6 %d %d %d", &img.w, &img.h, &maxval) == 3 &&
                      maxval == 255 && std::fgetc(f) != EOF;
  if (header) {
    img.rgb.resize(static_cast<std::size_t>(img.w) * img.h * 3);
    const bool ok = std::fread(img.rgb.data(), 1, img.rgb.size(), f) == img.rgb.size();
    std::fclose(f);
    return ok;
  }
  std::fclose(f);
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) {
    std::fprintf(stderr, "usage: %s SHOT.ppm SCREEN_W SCREEN_H X Y W H SCALE\n", argv[0]);
    return 2;
  }
  Image img;
  if (!ReadPpm(argv[1], img)) {
    std::printf("cannot read %s as a binary PPM\n", argv[1]);
    return 1;
  }
  const int sw = std::atoi(argv[2]), sh = std::atoi(argv[3]);
  const int rx = std::atoi(argv[4]), ry = std::atoi(argv[5]);
  const int rw = std::atoi(argv[6]), rh = std::atoi(argv[7]);
  const int scale = std::atoi(argv[8]);
  if (img.w != sw || img.h != sh) {
    std::printf("screen is %dx%d, not %dx%d\n", img.w, img.h, sw, sh);
    return 1;
  }
  if (scale < 0 || rx < 0 || ry < 0 || rx + rw > sw || ry + rh > sh) {
    std::printf("bad rectangle or scale\n");
    return 1;
  }
  int faults = 0;
  auto fault = [&](const std::string& what) {
    if (++faults <= 5) std::printf("%s\n", what.c_str());
  };
  int left = sw, right = -1, top = sh, bottom = -1;
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      const bool inside = x >= rx && x < rx + rw && y >= ry && y < ry + rh;
      if (!inside) {
        if (!img.Black(x, y))
          fault("bar pixel " + std::to_string(x) + "," + std::to_string(y) + " is not black");
        continue;
      }
      if (!img.Black(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      if (scale == 0) continue;
      const int bx = rx + (x - rx) / scale * scale;
      const int by = ry + (y - ry) / scale * scale;
      const unsigned char* p = img.At(x, y);
      const unsigned char* q = img.At(bx, by);
      if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
        fault("pixel " + std::to_string(x) + "," + std::to_string(y) + " differs from its block's corner " +
              std::to_string(bx) + "," + std::to_string(by));
    }
  }
  if (right < 0) {
    fault("the picture is all black");
  } else if ((right - left + 1) * 100 < kReachPercent * rw || (bottom - top + 1) * 100 < kReachPercent * rh) {
    fault("the picture covers " + std::to_string(right - left + 1) + "x" + std::to_string(bottom - top + 1) +
          " at " + std::to_string(left) + "," + std::to_string(top) + " of its " + std::to_string(rw) + "x" +
          std::to_string(rh) + " rectangle");
  }
  if (faults > 5) std::printf("... %d faults in all\n", faults);
  if (faults > 0) return 1;
  std::printf("ok: picture %dx%d at %d,%d drawn within %d..%d x %d..%d, blocks of %d\n", rw, rh, rx, ry, left,
              right, top, bottom, scale);
  return 0;
}
