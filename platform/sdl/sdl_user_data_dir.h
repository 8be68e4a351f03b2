#pragma once
#include <string>

// The per-user folder the desktop gives this game for its own files (created if missing),
// ending in the system's separator (a backslash on Windows, '/' elsewhere); empty when
// there is none (no home directory, say).
std::string UserDataDirectory();
