#pragma once
#include <cstdio>
#include <string>

// The time of every presented frame, one line each, for measuring the frame rate and the
// longest frame from outside the program (tools/bench_window, the full-screen tests).
// Lines: "# text" for a note, else the monotonic clock in nanoseconds at a present.
// Written through the C library's buffer, flushed about once a second.
class FrameLog {
 public:
  FrameLog() = default;
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  ~FrameLog() { Close(); }

  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  void Note(const std::string& text);
  void Frame();

 private:
  static constexpr int kFramesPerFlush = 75;
  std::FILE* file_ = nullptr;
  int unflushed_ = 0;
};
