/*
 * Moves bytes between the caller's memory and the standard descriptors with bare write and read
 * calls, repeating those that a signal interrupts.
 */
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "textio/failures/standard_streams.h"

namespace textio {

bool writeWhole(StandardStream stream, const char* bytes, std::size_t length) {
  const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A full non-blocking stream is waited on without a time limit.
      pollfd room = {fd, POLLOUT, 0};
      if (poll(&room, 1, -1) < 0 && errno != EINTR)
        return false;
      continue;
    }
    if (n <= 0)
      return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

long long readStandardInput(char* buffer, std::size_t capacity) {
  ssize_t n;
  do {
    // One read may give fewer bytes than asked; 0 is end of input, -1 an error.
    n = read(STDIN_FILENO, buffer, capacity);
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace textio
