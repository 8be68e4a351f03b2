#pragma once
#include <array>
#include <cstdint>

inline constexpr int kProgramIconSize = 32;

// The program's icon, 32x32 in 16 colours: ARGB8888, top row first, alpha 0 transparent.
const std::array<std::uint32_t, kProgramIconSize * kProgramIconSize>& ProgramIconArgb();
