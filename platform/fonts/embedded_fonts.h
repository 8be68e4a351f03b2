#pragma once
#include <cstddef>

// Fonts carried inside the executable (see the build's qx_embed_binary).
extern "C" const unsigned char qx_font_regular[];
extern "C" const std::size_t qx_font_regular_size;
extern "C" const unsigned char qx_font_bold[];
extern "C" const std::size_t qx_font_bold_size;
