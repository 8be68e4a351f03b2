// The parts of the file operations that are the same on every system.
#include "platform/os/file_system.h"

std::string TemporaryName(const std::string& directory, const std::string& name,
                          std::uint32_t processId, std::uint32_t draw) {
  return directory + "." + name + "." + std::to_string(processId) + "." +
         std::to_string(draw % 1000000) + ".tmp";
}

namespace {
// A run of decimal digits at `pos`, at most `maxDigits` long; its end in `end`.
bool DigitsAt(const std::string& s, std::size_t pos, std::size_t maxDigits, std::size_t& end,
              std::uint64_t& value) {
  end = pos;
  value = 0;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9' && end - pos < maxDigits) {
    value = value * 10 + static_cast<std::uint64_t>(s[end] - '0');
    ++end;
  }
  return end > pos;
}
}  // namespace

bool ParseTemporaryName(const std::string& entry, const std::string& name,
                        std::uint32_t& processId) {
  const std::string prefix = "." + name + ".";
  constexpr std::string_view kSuffix = ".tmp";
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t pos = prefix.size();
  std::size_t end = 0;
  std::uint64_t pid = 0;
  std::uint64_t draw = 0;
  constexpr std::size_t kMaxPidDigits = 10;
  constexpr std::size_t kMaxDrawDigits = 6;  // TemporaryName keeps the draw below 1000000
  if (!DigitsAt(entry, pos, kMaxPidDigits, end, pid) || end >= entry.size() || entry[end] != '.')
    return false;
  pos = end + 1;
  if (!DigitsAt(entry, pos, kMaxDrawDigits, end, draw)) return false;
  if (entry.compare(end, std::string::npos, kSuffix) != 0) return false;
  if (pid > UINT32_MAX) return false;
  processId = static_cast<std::uint32_t>(pid);
  return true;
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
