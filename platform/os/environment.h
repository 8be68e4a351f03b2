#pragma once

// Removes a variable from the process environment (nothing when it is not set).
void UnsetEnvironmentVariable(const char* name);
