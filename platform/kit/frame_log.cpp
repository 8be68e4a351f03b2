// The frame log: the time of every presented frame and a note of the presenter, for the benchmarks.
#include "platform/kit/frame_log.h"

#include <chrono>
#include <cinttypes>
#include <cstdint>

bool FrameLog::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void FrameLog::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  unflushed_ = 0;
}

void FrameLog::Note(const std::string& text) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "# %s\n", text.c_str());
  std::fflush(file_);
}

void FrameLog::Frame() {
  if (file_ == nullptr) return;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  std::fprintf(file_, "%" PRId64 "\n", static_cast<std::int64_t>(ns));
  if (++unflushed_ >= kFramesPerFlush) {
    std::fflush(file_);
    unflushed_ = 0;
  }
}
