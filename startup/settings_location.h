#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/os/file_system.h"
#include "platform/os/user_folder.h"
#include "startup/settings_file.h"

// Where Quendrix.ini is read at start and written at the end of the run.
struct SettingsLocation {
  // One folder for both.
  SettingsLocation(std::string directory) : read(directory), write(std::move(directory)) {}
  SettingsLocation(std::string readDirectory, std::string writeDirectory)
      : read(std::move(readDirectory)), write(std::move(writeDirectory)) {}
  std::string read;
  std::string write;
  // Where the file goes when `write` cannot take it (a full disk, a link into a missing
  // folder): the per-user folder, when the executable's folder is the one written.
  std::string fallback;
  // Why there is no per-user folder, when there is none.
  std::string noUserFolder;
};

// The per-user folder, or why there is none; a bare path converts to one.
using UserDirectorySource = std::function<UserFolder()>;
using DirectoryWritable = std::function<bool(const std::string& directory)>;
using SettingsFileLook = std::function<SettingsFileSummary(const std::string& directory)>;

// The file is written to the executable's own folder when files can be made there (a
// copy unpacked anywhere keeps its settings beside itself), otherwise (an installed copy
// under /usr/bin, a folder the player may not write, a read-only mount, a full disk) to
// the per-user folder; without one, the executable's folder stays, and the file then
// just cannot be saved.
//
// It is read from whichever of the two folders holds the better file: the one with the
// higher best score, the newer one on a tie. So a best score made while the folder could
// not be written, and kept in the per-user folder, comes back once it can again: it is
// read, and the end of the run writes it beside the executable. The other file is left
// as it is; it never holds a better best score than the one written, so it is never
// chosen again unless its own folder is the one written to.
//
// A file in the folder written to that is there but cannot be read is always the one
// read: the run then sees the refusal and leaves that file alone.
//
// When the executable's folder is written to, the per-user folder is the fallback for a
// save that fails there; the rule above then reads the file from it at the next start.
SettingsLocation ChooseSettingsLocation(const std::string& exeDir,
                                        const UserDirectorySource& userDirectory,
                                        const DirectoryWritable& writable = CanCreateFilesIn,
                                        const SettingsFileLook& look = SummarizeSettingsFile);

// The save at the end of a run: in `where.write`, or when that fails in the fallback
// folder. Where it went when it had to move, and that the best score cannot be kept when
// no folder took it, are said on stderr with the reasons.
SettingsSave KeepSettingsAtEnd(const GameState& g, const SettingsLocation& where);
