#pragma once

// Removes a variable from the process environment (nothing when it is not set).
void UnsetEnvironmentVariable(const char* name);

// Standard input, output and error pass bytes through unchanged: no CR added before LF
// on output, none taken away on input (Windows translates by default; POSIX never does).
void UseBinaryStandardStreams();

// Standard input, output and error that the program was started without (closed by the
// launcher) are opened on the null device, so that the next file or connection opened
// never takes their numbers and what is written to them goes nowhere.
void OpenMissingStandardStreams();
