#include <unistd.h>

#include <cerrno>

#include "mohr/platform.h"

namespace mohr::platform {

void writeStandard(Stream stream, const char* bytes, std::size_t length) {
  const int fd = stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

bool changeFolder(const char* folder) {
  return chdir(folder) == 0;
}

void endProcess(int status) {
  _exit(status);
}

}  // namespace mohr::platform
