#pragma once
#include <functional>
#include <string>

#include "platform/os/file_system.h"

using UserDirectorySource = std::function<std::string()>;
using DirectoryWritable = std::function<bool(const std::string& directory)>;

// The one directory that holds Quendrix.ini for the whole run: the executable's own when
// files can be made there (a copy unpacked anywhere keeps its settings beside itself),
// otherwise the per-user folder (an installed copy under /usr/bin). `userDirectory` is
// only asked when needed, since asking may create the folder. When it has none to give,
// the executable's directory stays: the file then just cannot be saved, as before.
std::string ChooseSettingsDirectory(const std::string& exeDir,
                                    const UserDirectorySource& userDirectory,
                                    const DirectoryWritable& writable = CanCreateFilesIn);
