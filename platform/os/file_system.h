#pragma once
// File and folder operations the program needs from the operating system. Each system
// has its own implementation beside this header (posix/ now); paths use '/' between
// folders, which every supported system accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The directory of the running executable, with a trailing '/'; empty when unknown.
std::string ExecutableDirectory();

// True when a new file can be made in `directory` (with or without a trailing '/').
// It really makes and removes one: permission bits alone mislead (root passes them,
// read-only mounts and full disks do not show in them).
bool CanCreateFilesIn(const std::string& directory);

// Reads at most `cap` bytes of a regular file into `out`. False when it is no regular
// file (a directory or a pipe in its place) or cannot be read; never blocks on a pipe.
bool ReadRegularFile(const std::string& path, std::size_t cap, std::string& out);

// A file written whole or not at all: the bytes go into a fresh temporary in the target's
// own folder, and only Commit, once they reached the disk, renames it over the target.
// Until then, and after any failure, the old file stays as it was.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() { Discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Makes the temporary for `name` in `directory` ("" or ending in '/'). A file being
  // replaced passes its permissions on; a first file gets the usual ones.
  bool Begin(const std::string& directory, const std::string& name);
  // Appends bytes; false when they did not all go out.
  bool Write(std::string_view bytes);
  // Flushes the temporary to the disk and renames it over the target, then makes the
  // rename durable. On failure the temporary is removed. Either way the file is closed.
  bool Commit();
  // Removes the temporary, if any, and forgets the target.
  void Discard();
  bool IsOpen() const { return handle_ != kNoHandle; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // the system's handle of the open temporary
  std::string directory_;
  std::string tempPath_;
  std::string targetPath_;
};

// The name of the `attempt`-th candidate temporary for `name` in `directory`: hidden,
// and unique to this process and a random draw, so it clashes neither with a real file
// nor with a second copy of the game. Each system makes the file with "fail if it exists"
// and tries the next attempt on a clash.
std::string TemporaryName(const std::string& directory, const std::string& name,
                          std::uint32_t processId, std::uint32_t draw);
// How many candidates to try: a clash needs another writer with the same draw.
inline constexpr int kTemporaryNameAttempts = 16;
