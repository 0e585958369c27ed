// hold_file PATH SHARING: opens the file at PATH as another program would, letting others
// only read it ("read") or also delete and rename it ("read-delete"), says "held" on its
// standard output, and holds the file until its standard input ends.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: hold_file PATH read|read-delete\n", stderr);
    return 2;
  }
  const bool deleteToo = std::wcscmp(argv[2], L"read-delete") == 0;
  const DWORD sharing = deleteToo ? FILE_SHARE_READ | FILE_SHARE_DELETE : FILE_SHARE_READ;
  const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open the file: error %lu\n", ::GetLastError());
    return 1;
  }
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  char buffer[64];
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
