#pragma once
#include <string>

// The directory of the running executable, with a trailing '/'; empty when unknown.
std::string ExecutableDirectory();
