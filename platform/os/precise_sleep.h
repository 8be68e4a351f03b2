#pragma once
#include <cstdint>

// Sleeps until std::chrono::steady_clock reads `deadlineNs` (nanoseconds since its epoch),
// waking at most about a millisecond late, so that the frame pacer's spin stays short.
void SleepUntilSteadyNs(std::int64_t deadlineNs);
