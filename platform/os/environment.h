#pragma once

// Removes a variable from the process environment (nothing when it is not set).
void UnsetEnvironmentVariable(const char* name);

// Standard input, output and error pass bytes through unchanged: no CR added before LF
// on output, none taken away on input (Windows translates by default; POSIX never does).
void UseBinaryStandardStreams();
