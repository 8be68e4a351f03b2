// file_holder PATH SECONDS: holds PATH open without sharing for SECONDS, as a backup, a
// virus scanner or a sync tool may hold a file, then lets it go. Says "held" once it has
// it, so that a test knows when to start the game.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: file_holder PATH SECONDS\n");
    return 2;
  }
  const HANDLE file = ::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "file_holder: cannot open %s (error %lu)\n", argv[1], ::GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  constexpr DWORD kMsPerSecond = 1000;
  ::Sleep(static_cast<DWORD>(std::atoi(argv[2])) * kMsPerSecond);
  ::CloseHandle(file);
  return 0;
}
