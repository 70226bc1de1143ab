#include <windows.h>

#include <cstdlib>

#include "textio/pause/platform.h"

namespace textio::platform {
namespace {

// The longest command line cmd.exe takes.
constexpr std::size_t kCommandLimit = 8191;

}  // namespace

long long readStandardInput(char* buffer, std::size_t capacity) {
  const DWORD asked = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
  DWORD n = 0;
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, asked, &n, nullptr))
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // a pipe's writer gone is its end
  return n;
}

// cmd.exe takes the line end as part of the command (a "cd" fails on it, an
// "echo" writes it), so it goes first; a line longer than cmd.exe takes is
// not run at all rather than cut.
void runCommand(char* line, std::size_t length) {
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
    line[--length] = '\0';
  if (length > kCommandLimit)
    return;
  (void)!std::system(line);
}

}  // namespace textio::platform
