#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "textio/pause/platform.h"

namespace textio::platform {

long long readStandardInput(char* buffer, std::size_t capacity) {
  ssize_t n;
  do {
    n = read(STDIN_FILENO, buffer, capacity);
  } while (n < 0 && errno == EINTR);
  return n;
}

// sh -c takes the line as it is; its LF ends the command.
void runCommand(char* line, std::size_t) {
  (void)!std::system(line);
}

}  // namespace textio::platform
