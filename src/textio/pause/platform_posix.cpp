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

void writeStandardOutput(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// sh -c takes the line as it is; its LF ends the command.
void runCommand(char* line, std::size_t) {
  (void)!std::system(line);
}

}  // namespace textio::platform
