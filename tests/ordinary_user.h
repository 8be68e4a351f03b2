#pragma once
// Runs a piece of a test in a child process as an ordinary user. Root passes every
// permission check (a mode 000 file is readable to it), so cases about files the player
// may not read or write mean nothing when run as root: as root the child becomes the
// user "nobody" first. Anything the test made for the child to use is handed over with
// GiveToOrdinaryUser.
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace ordinary_user {

inline constexpr const char* kUserName = "nobody";

// Empty when the cases can run; otherwise why they cannot.
inline std::string Unavailable() {
  if (geteuid() != 0) return {};
  if (getpwnam(kUserName) == nullptr) return "running as root and there is no user nobody";
  // The scratch folders live under the temporary folder: the user must be able to reach it.
  std::error_code ec;
  for (auto p = std::filesystem::temp_directory_path(ec); !ec && !p.empty();
       p = p.parent_path()) {
    const auto perms = std::filesystem::status(p, ec).permissions();
    if (!ec && (perms & std::filesystem::perms::others_exec) == std::filesystem::perms::none)
      return "the temporary folder " + p.string() + " is closed to other users";
    if (p == p.parent_path()) break;
  }
  return {};
}

// Hands `path` (not what is inside) to the ordinary user, when the test runs as root.
inline void GiveToOrdinaryUser(const std::filesystem::path& path) {
  if (geteuid() != 0) return;
  const passwd* pw = getpwnam(kUserName);
  if (pw != nullptr) (void)lchown(path.c_str(), pw->pw_uid, pw->pw_gid);
}

// The body's result (0 to 255); -1 when the child did not end by itself (a signal).
inline int Run(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* pw = getpwnam(kUserName);
      if (pw == nullptr || setgroups(0, nullptr) != 0 || setgid(pw->pw_gid) != 0 ||
          setuid(pw->pw_uid) != 0) {
        _exit(250);
      }
    }
    _exit(body() & 0xFF);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace ordinary_user
