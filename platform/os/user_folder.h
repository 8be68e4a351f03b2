#pragma once
// The per-user folder the desktop gives a program for its own files.
#include <string>
#include <utility>

// The folder, or why there is none. Made from a bare path for callers that always have one.
struct UserFolder {
  UserFolder(std::string folder = {}, std::string why = {})
      : path(std::move(folder)), problem(std::move(why)) {}
  std::string path;     // ends in the system's separator; empty when there is none
  std::string problem;  // with no folder: why, for the player
};

// The folder named `program` under the user's data folder, made if missing: on Windows
// under the roaming application data folder (%APPDATA%), elsewhere under $XDG_DATA_HOME,
// or ~/.local/share without one. A relative XDG_DATA_HOME is ignored, as the XDG base
// directory rules say, and without HOME the home folder comes from the user database.
UserFolder UserDataFolder(const std::string& program);
