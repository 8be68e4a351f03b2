#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/file_system.h"

// The store behind Quendrix.ini: one sections-and-keys text file at a time, read by
// scanning it line by line (in bounded memory, at any size) or written line by line.
// Files live in the directory given at construction; the process's current directory is
// never touched.
//
// A save never puts the old file at risk: CreateSettings writes into a fresh temporary
// beside it, and only CloseSettings, once every line went out and reached the disk,
// renames it over the real name. A failure anywhere removes the temporary and leaves the
// old file as it was, silently, since a failed save is not reported.
class SettingsStore {
 public:
  // `directory` may end in '/' or not; empty means the current directory.
  explicit SettingsStore(std::string directory);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens the file for reading; its text runs to the file's end or its first zero byte.
  // Nonzero on success.
  int OpenSettings(const std::string& name);
  // Starts a new file of that name. Nonzero on success.
  int CreateSettings(const std::string& name);
  // Reading: finds the group's header, 1 when found. Writing: writes "[name]" CR LF, 1.
  int SelectGroup(const std::string& name);
  // The key's value in the selected group, or `fallback`.
  std::int32_t ReadSetting(const std::string& key, std::int32_t fallback) const;
  // One key for ReadSettingValues, and its answer.
  struct SettingRequest {
    std::string_view key;
    std::int32_t fallback = 0;
    std::int32_t value = 0;  // filled in: what ReadSetting(key, fallback) gives
  };
  // Several keys at once, each answered as ReadSetting answers it, in one pass over the
  // group however long it is.
  void ReadSettingValues(SettingRequest* requests, std::size_t count) const;
  // Writing mode only: "key = value" CR LF.
  void WriteSetting(const std::string& key, std::int32_t value);
  // Reading: closes the file. Writing: commits the new file (see above).
  void CloseSettings();
  // After an OpenSettings that failed: true when a file (or anything else) is there that
  // could not be opened, false when there is none.
  bool OpenRefused() const { return reader_.Refused(); }
  // After a CreateSettings that failed: why, when the player should be told.
  const std::string& CreateRefusal() const { return replacement_.Refusal(); }
  // After a CreateSettings that failed, or a CloseSettings that could not put the new file
  // in place: what went wrong ("No space left on device"); empty after a save that landed.
  const std::string& SaveProblem() const { return saveProblem_; }
  // And whether that was for want of room or of a folder (ReplacementFile::NoRoomHere).
  bool SaveHadNoRoom() const { return saveNoRoom_; }

  // How much of the file the reader holds at a time.
  static constexpr std::size_t kReadWindowBytes = 64 * 1024;

 private:
  enum class Mode { Closed, Reading, Writing };
  static constexpr std::uint64_t kNoGroup = static_cast<std::uint64_t>(-1);

  std::string PathOf(const std::string& name) const;
  void WriteLine(const std::string& line);
  void DiscardTemporary();

  std::string directory_;
  Mode mode_ = Mode::Closed;
  mutable FileReader reader_;        // reading: the open file
  std::uint64_t group_ = kNoGroup;   // reading: offset of the selected group's first line
  ReplacementFile replacement_;      // writing: the temporary and its target
  bool writeFailed_ = false;         // writing: some line did not go out whole
  std::string saveProblem_;
  bool saveNoRoom_ = false;
};
