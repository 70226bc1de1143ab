// Holds a file open as another program would (a viewer, a second run) until
// its standard input ends:
//   hold_file ACCESS SHARING FILE
// ACCESS "r" (reading) or "rw"; SHARING the others' access it allows, letters
// of "rwd" (reading, writing, deletion), or "-" for none. Prints "held" once
// the file is open, or "refused" and the system's error.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: hold_file r|rw SHARING FILE\n", stderr);
    return 2;
  }
  const DWORD access =
      std::strchr(argv[1], 'w') != nullptr ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  DWORD sharing = 0;
  for (const char* c = argv[2]; *c != '\0'; ++c) {
    if (*c == 'r')
      sharing |= FILE_SHARE_READ;
    else if (*c == 'w')
      sharing |= FILE_SHARE_WRITE;
    else if (*c == 'd')
      sharing |= FILE_SHARE_DELETE;
  }
  const HANDLE file =
      CreateFileA(argv[3], access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("refused %lu\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char c;
  while (std::fread(&c, 1, 1, stdin) == 1) {
  }
  CloseHandle(file);
  return 0;
}
