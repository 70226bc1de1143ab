// The failure layer's system calls in WebAssembly (emscripten): POSIX calls
// without the frame walk and module names (the stack of a wasm run cannot be
// walked from inside it) and without signals (none reach a wasm run: Ctrl-C
// ends node itself). The diagnostic keeps its trace header, with no frames.

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "textio/failures/platform.h"
#include "textio/failures/whole_write.h"

namespace textio::platform {

void writeStandardError(const char* bytes, std::size_t length) {
  (void)writeWhole(StandardStream::Error, bytes, length);
}

void endProcess(int status) {
  _exit(status);
}

void installConsoleEvents(ConsoleEventHandler) {}

void holdEndingSignals() {}

void releaseEndingSignals() {}

int walkStack(std::uintptr_t*, std::uintptr_t*, int, int) {
  return 0;
}

const char* moduleName(std::uintptr_t) {
  return nullptr;
}

bool debugInformationCovers(std::uintptr_t) {
  return false;
}

const char* executablePath() {
  return nullptr;
}

}  // namespace textio::platform

namespace textio {

bool writeWhole(StandardStream stream, const char* bytes, std::size_t length) {
  const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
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
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace textio
