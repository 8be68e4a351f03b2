# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake -DQX_MINGW_PREFIX=DIR
# DIR holds the Windows builds of the libraries (scripts/mingw_libs.sh makes it); the
# environment variable of the same name works too.
#
# The posix flavour of the compiler, because the game uses std::thread's sleep and the
# win32 flavour has no std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${QX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${QX_MINGW_TRIPLE}-windres)

if(NOT QX_MINGW_PREFIX AND DEFINED ENV{QX_MINGW_PREFIX})
  set(QX_MINGW_PREFIX "$ENV{QX_MINGW_PREFIX}")
endif()
# try_compile projects read this file again: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QX_MINGW_PREFIX)

# Headers and libraries only from the Windows side; programs (windres, the host tools)
# from the build machine. Our own prefix first, so its libraries win over the few that
# Debian ships for MinGW.
set(CMAKE_FIND_ROOT_PATH ${QX_MINGW_PREFIX} /usr/${QX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
