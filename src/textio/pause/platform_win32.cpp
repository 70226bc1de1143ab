#include <windows.h>

#include <cstdlib>

#include "textio/pause/platform.h"

namespace textio::pause_platform {
namespace {

// The longest command line cmd.exe takes.
constexpr std::size_t kCommandLimit = 8191;

}  // namespace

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

}  // namespace textio::pause_platform
