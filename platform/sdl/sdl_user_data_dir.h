#pragma once
#include <string>

// The per-user folder the desktop gives this game for its own files (created if missing),
// with a trailing '/'; empty when there is none (no home directory, say).
std::string UserDataDirectory();
