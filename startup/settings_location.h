#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/os/file_system.h"

// Where Quendrix.ini is read at start and written at the end of the run.
struct SettingsLocation {
  // One folder for both.
  SettingsLocation(std::string directory) : read(directory), write(std::move(directory)) {}
  SettingsLocation(std::string readDirectory, std::string writeDirectory)
      : read(std::move(readDirectory)), write(std::move(writeDirectory)) {}
  std::string read;
  std::string write;
};

using UserDirectorySource = std::function<std::string()>;
using DirectoryWritable = std::function<bool(const std::string& directory)>;
using PathCheck = std::function<bool(const std::string& path)>;

// The executable's own folder when files can be made there: a copy unpacked anywhere
// keeps its settings beside itself. Otherwise (an installed copy under /usr/bin, or a
// folder the player may not write) the file is written to the per-user folder, and read
// from there once it exists; until then the file beside the executable is read, so that
// a player's options and best score left there carry over. `userDirectory` is only asked
// when needed, since asking may create the folder; when it has none to give, the
// executable's folder stays for both, and the file then just cannot be saved.
SettingsLocation ChooseSettingsLocation(const std::string& exeDir,
                                        const UserDirectorySource& userDirectory,
                                        const DirectoryWritable& writable = CanCreateFilesIn,
                                        const PathCheck& exists = PathExists);
