// The parts of the file operations that are the same on every system.
#include "platform/os/file_system.h"

std::string TemporaryName(const std::string& directory, const std::string& name,
                          std::uint32_t processId, std::uint32_t draw) {
  return directory + "." + name + "." + std::to_string(processId) + "." +
         std::to_string(draw % 1000000) + ".tmp";
}

bool CanCreateFilesIn(const std::string& directory) {
  if (directory.empty()) return false;
  std::string dir = directory;
  if (dir.back() != '/') dir += '/';
  // The probe is a temporary like any other, made and removed again.
  ReplacementFile probe;
  const bool made = probe.Begin(dir, "Quendrix-probe");
  probe.Discard();
  return made;
}
