#pragma once
#include <cstdint>

// Sleeps until std::chrono::steady_clock reads `deadlineNs` (nanoseconds since its epoch),
// to the deadline itself where the system sleeps to an absolute time. It does not return
// before the deadline; it wakes late by the system timer's own lateness (tens of
// microseconds on Linux and with Windows' high-resolution timer).
void SleepUntilSteadyNs(std::int64_t deadlineNs);

// How long before a deadline the frame pacer should stop sleeping and spin: 0 where the
// sleep above wakes within a fraction of a millisecond; more where the system's timer
// only has whole milliseconds (Windows without the high-resolution timer, as some Wine
// versions).
std::int64_t SleepSpinMarginNs();
