// Samples written out as an 8-bit mono 11025 Hz WAVE file.
#include "wav_file.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "bytes_out.h"

std::vector<std::uint8_t> EncodeWav(const std::vector<std::uint8_t>& samples,
                                    const std::vector<std::uint8_t>& trailingChunks) {
  constexpr std::uint32_t kHeaderBytes = 44;
  const auto fileSize = static_cast<std::uint32_t>(kHeaderBytes + samples.size() + trailingChunks.size());
  std::vector<std::uint8_t> o;
  o.reserve(fileSize);
  PutText(o, "RIFF");
  // An odd sample count gets no pad byte, and the RIFF size counts none: the files lie end to
  // end in the block, so a pad byte would shift everything after it.
  Put32(o, fileSize - 8);
  PutText(o, "WAVE");
  PutText(o, "fmt ");
  Put32(o, 16);
  Put16(o, 1);  // PCM
  Put16(o, 1);  // mono
  Put32(o, kSampleRate);
  Put32(o, kSampleRate);  // bytes a second: one byte a sample
  Put16(o, 1);
  Put16(o, 8);
  PutText(o, "data");
  Put32(o, static_cast<std::uint32_t>(samples.size()));
  o.insert(o.end(), samples.begin(), samples.end());
  o.insert(o.end(), trailingChunks.begin(), trailingChunks.end());
  return o;
}

namespace {
void PutInfoText(std::vector<std::uint8_t>& o, const char* id, const std::string& text) {
  PutText(o, id);
  Put32(o, static_cast<std::uint32_t>(text.size()));
  PutText(o, text);
}

// Text of an INFO entry: zero-terminated and zero-filled to `bytes`, which is kept even.
std::string Padded(const char* s, std::size_t bytes) {
  std::string t(s);
  if (t.size() + 1 > bytes) throw std::runtime_error("INFO text does not fit");
  t.resize(bytes, '\0');
  return t;
}
}  // namespace

std::vector<std::uint8_t> InfoListChunk(int totalBytes, const char* name) {
  const char* kSoftware = "quendrix-assetgen";
  const std::size_t nameBytes = (std::strlen(name) + 2) / 2 * 2;
  const std::size_t softBytes = (std::strlen(kSoftware) + 2) / 2 * 2;
  const std::size_t fixed = 8 + 4 + (8 + nameBytes) + 8;  // LIST header, "INFO", INAM, ISFT header
  if (static_cast<std::size_t>(totalBytes) < fixed + softBytes || (totalBytes - fixed) % 2 != 0)
    throw std::runtime_error("LIST chunk size does not suit its texts");
  std::vector<std::uint8_t> o;
  PutText(o, "LIST");
  Put32(o, static_cast<std::uint32_t>(totalBytes - 8));
  PutText(o, "INFO");
  PutInfoText(o, "INAM", Padded(name, nameBytes));
  PutInfoText(o, "ISFT", Padded(kSoftware, totalBytes - fixed));
  return o;
}
