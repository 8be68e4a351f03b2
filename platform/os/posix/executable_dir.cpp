// The executable's folder, from the link the Linux kernel keeps to it.
#include "platform/os/file_system.h"

#include <filesystem>
#include <system_error>

std::string ExecutableDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  std::string dir = exe.parent_path().string();
  if (dir.empty()) return {};
  if (dir.back() != '/') dir += '/';
  return dir;
}
