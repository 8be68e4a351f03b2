#pragma once
// Small BMP and WAV file images built in memory, for tests, benchmarks and fuzz seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace qxtest {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kMainGreen{0, 250, 113};

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct BmpOptions {
  bool topDown = false;         // store rows top first with a negative height
  std::uint8_t padByte = 0xAB;  // row padding carries no meaning: make it visible if misread
  std::size_t trailingBytes = 2;
};

// A 24-bit uncompressed BMP file: 14-byte file header, 40-byte information header,
// pixels from offset 54, bottom row first, rows padded to 4 bytes. `pixels` is top row first.
inline Bytes MakeBmp(int width, int height, const std::vector<Rgb>& pixels,
                     const BmpOptions& options = {}) {
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t dataBytes = stride * static_cast<std::size_t>(height);
  Bytes out(54 + dataBytes + options.trailingBytes, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  Put32(out, 10, 54);
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<std::uint32_t>(width));
  Put32(out, 22, static_cast<std::uint32_t>(options.topDown ? -height : height));
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 38, 2834);
  Put32(out, 42, 2834);
  for (int row = 0; row < height; ++row) {
    const int stored = options.topDown ? row : height - 1 - row;
    std::size_t at = 54 + static_cast<std::size_t>(stored) * stride;
    for (int x = 0; x < width; ++x) {
      const Rgb& p = pixels[static_cast<std::size_t>(row) * width + x];
      out[at++] = p.b;
      out[at++] = p.g;
      out[at++] = p.r;
    }
    for (std::size_t pad = static_cast<std::size_t>(width) * 3; pad < stride; ++pad) {
      out[at++] = options.padByte;
    }
  }
  return out;
}

// A BMP from a picture: one string a row, top row first, one character a pixel.
// '.' is black and '#' the main green unless `palette` says otherwise.
inline Bytes BmpFromPicture(const std::vector<std::string>& rows,
                            std::map<char, Rgb> palette = {}, const BmpOptions& options = {}) {
  palette.try_emplace('.', kBlack);
  palette.try_emplace('#', kMainGreen);
  const int height = static_cast<int>(rows.size());
  const int width = height ? static_cast<int>(rows[0].size()) : 0;
  std::vector<Rgb> pixels;
  for (const std::string& row : rows) {
    for (char c : row) pixels.push_back(palette.at(c));
  }
  return MakeBmp(width, height, pixels, options);
}

// A BMP of one colour.
inline Bytes SolidBmp(int width, int height, Rgb colour, const BmpOptions& options = {}) {
  return MakeBmp(width, height,
                 std::vector<Rgb>(static_cast<std::size_t>(width) * height, colour), options);
}

struct WavOptions {
  int channels = 1;
  int bitsPerSample = 8;
  std::uint32_t sampleRate = 11025;
  std::uint16_t formatTag = 1;
  std::uint32_t fmtBytes = 16;     // "fmt " chunk size; extra body bytes are zero
  std::string dataName = "data";   // the chunk after "fmt "
  Bytes trailer;                   // bytes after the samples (e.g. a "LIST" chunk)
};

inline WavOptions WavFormat(int channels, int bitsPerSample, std::uint32_t sampleRate = 11025) {
  WavOptions o;
  o.channels = channels;
  o.bitsPerSample = bitsPerSample;
  o.sampleRate = sampleRate;
  return o;
}

// A RIFF/WAVE file whose "data" chunk follows "fmt " directly. `samples` are the raw data
// bytes (unsigned 8-bit, or little-endian 16-bit pairs); no pad byte after odd lengths.
inline Bytes MakeWav(const Bytes& samples, const WavOptions& options = {}) {
  const std::size_t fmtPadded = options.fmtBytes + (options.fmtBytes & 1);
  const std::size_t dataAt = 20 + fmtPadded;
  Bytes out(dataAt + 8 + samples.size(), 0);
  std::copy(std::begin("RIFF"), std::begin("RIFF") + 4, out.begin());
  std::copy(std::begin("WAVE"), std::begin("WAVE") + 4, out.begin() + 8);
  std::copy(std::begin("fmt "), std::begin("fmt ") + 4, out.begin() + 12);
  Put32(out, 16, options.fmtBytes);
  const std::uint32_t align = static_cast<std::uint32_t>(options.channels * options.bitsPerSample / 8);
  Put16(out, 20, options.formatTag);
  Put16(out, 22, static_cast<std::uint32_t>(options.channels));
  Put32(out, 24, options.sampleRate);
  Put32(out, 28, options.sampleRate * align);
  Put16(out, 32, align);
  Put16(out, 34, static_cast<std::uint32_t>(options.bitsPerSample));
  for (std::size_t i = 0; i < 4 && i < options.dataName.size(); ++i) {
    out[dataAt + i] = static_cast<std::uint8_t>(options.dataName[i]);
  }
  Put32(out, dataAt + 4, static_cast<std::uint32_t>(samples.size()));
  std::copy(samples.begin(), samples.end(), out.begin() + static_cast<std::ptrdiff_t>(dataAt + 8));
  out.insert(out.end(), options.trailer.begin(), options.trailer.end());
  Put32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
  return out;
}

// A "LIST" chunk with `bodyBytes` of text, as some editors append after the samples.
inline Bytes ListChunk(std::size_t bodyBytes) {
  Bytes out(8 + bodyBytes, 'x');
  out[0] = 'L';
  out[1] = 'I';
  out[2] = 'S';
  out[3] = 'T';
  Put32(out, 4, static_cast<std::uint32_t>(bodyBytes));
  return out;
}

// 16-bit little-endian sample bytes from signed values.
inline Bytes Samples16(const std::vector<std::int16_t>& values) {
  Bytes out;
  for (std::int16_t v : values) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return out;
}

}  // namespace qxtest
