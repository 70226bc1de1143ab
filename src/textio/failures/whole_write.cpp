/*
 * Writes a buffer to a descriptor in as many write calls as it takes, going on after signals and
 * full streams.
 */
#include "textio/failures/whole_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace textio {

bool writeWhole(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd room = {fd, POLLOUT, 0};
      if (poll(&room, 1, -1) < 0 && errno != EINTR)
        return false;
      continue;
    }
    if (n <= 0)
      return false;
    // After 300 of 1000 bytes, the next write starts at byte 300.
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace textio
