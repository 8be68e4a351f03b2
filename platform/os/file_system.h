#pragma once
// File and folder operations the program needs from the operating system. Each system
// has its own implementation beside this header (posix/, windows/); paths use '/' between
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

// True when `path` names anything at all: a file, a folder, or a link, even one that
// leads nowhere.
bool PathExists(const std::string& path);

// When the file that `path` leads to was last written, in nanoseconds of the system's
// own epoch (only ever compared with another such time); false when there is none.
bool ModifiedTime(const std::string& path, std::int64_t& nanoseconds);

// A regular file open for reading piece by piece, so that a file of any size is read in
// bounded memory.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader() { Close(); }
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // False when there is no such file, it cannot be read, or it is no regular file (a
  // directory or a pipe in its place); never blocks on a pipe.
  bool Open(const std::string& path);
  // After an Open that failed: true when something is there under the name (a file
  // this process may not read, one another program holds locked, a folder), false when
  // nothing is.
  bool Refused() const { return refused_; }
  // Reads up to `size` bytes from `offset` on: the count read, 0 at the end of the file,
  // -1 on a failure.
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size);
  void Close();
  bool IsOpen() const { return handle_ != kNoHandle; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // the system's handle of the open file
  bool refused_ = false;
};

// A file written whole or not at all: the bytes go into a fresh temporary in the target's
// own folder, and only Commit, once they reached the disk, renames it over the target.
// Until then, and after any failure, the old file stays as it was.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() { Discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Makes the temporary for `name` in `directory` ("" or ending in '/').
  //
  // The target is the file that the name leads to: when the name is a symbolic link (or
  // a chain of them, absolute or relative), the file at its end, which is then replaced
  // in its own folder while every link stays as it is; a link that leads nowhere gets
  // its file made where it points, when that folder is there (a link into a missing
  // folder fails Begin as a place with no room for the file, NoRoomHere). Begin fails,
  // and nothing is written, when the links
  // loop; when the target exists but is no regular file, or this process may not both
  // read and write it (a file the player cannot read is never replaced with defaults,
  // and a write-protected one is kept); or when no file can be made in the target's
  // folder.
  //
  // A link is followed only where the system's rule for protected links would follow
  // it: when it belongs to this user, to root or to the folder's owner, or when its
  // folder is not one that anyone may write with the sticky bit (such as /tmp). Another
  // user's link planted there fails Begin, with the reason in Refusal.
  //
  // Replacements of files in one folder take turns: from Begin to Commit or Discard
  // this one holds the folder's save lock (waiting a little for another copy of the
  // game that holds it), so a caller may read the old file after Begin and know that
  // no other copy replaces it meanwhile.
  //
  // Leftovers of a replacement that never finished (the program killed, the power lost)
  // are removed first: temporaries of this same name in the target's folder, of this
  // user, that no process holds. Each replacement holds its temporary locked (on
  // Windows, open without sharing) until it has taken the target's name, so a save in
  // progress anywhere, even in another PID namespace, is never taken for a leftover.
  // Nothing else is touched.
  //
  // On Windows a link that leads nowhere cannot be followed, so Begin fails for it.
  //
  // The new file takes the read and write bits of the one it replaces, never more (no
  // execute or set-id bits); a first file gets the usual ones. A write that meets the
  // file-size limit fails like any other instead of ending the program.
  bool Begin(const std::string& directory, const std::string& name);
  // Appends bytes; false when they did not all go out.
  bool Write(std::string_view bytes);
  // Flushes the temporary to the disk and renames it over the target, then makes the
  // rename durable. On failure the temporary is removed. Either way the file is closed.
  bool Commit();
  // Removes the temporary, if any, and forgets the target.
  void Discard();
  bool IsOpen() const { return handle_ != kNoHandle; }
  // Why the last Begin failed, when the player should be told; empty otherwise.
  const std::string& Refusal() const { return refusal_; }
  // After Begin, Write or Commit failed: what went wrong, in the system's words ("No space
  // left on device"); empty when nothing has failed.
  const std::string& Problem() const { return problem_; }
  // After such a failure: true when it was for want of room or of a folder (a full disk,
  // a quota reached, a link into a folder that is not there), so that another folder may
  // yet take the file; false when this file itself may not be written.
  bool NoRoomHere() const { return noRoom_; }

 private:
  void ReleaseFolderLock();
  // Problem and NoRoomHere from the system's error code.
  void NoteFailure(int error);

  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // the system's handle of the open temporary
  std::intptr_t folderLock_ = kNoHandle;  // the folder's save lock, while held
  std::string refusal_;
  std::string problem_;
  bool noRoom_ = false;
  std::string directory_;  // the target's folder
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

// When `entry` (a bare file name) is a temporary name for `name`, the process id in it.
// Anything else, even close ("x.tmp.old", letters in place of digits), gives false.
bool ParseTemporaryName(const std::string& entry, const std::string& name,
                        std::uint32_t& processId);
