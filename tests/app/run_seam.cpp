// Linked into test builds of the two programs with one call wrapped
// (-Wl,--wrap=...), to make a moment that is rare in real runs certain:
//   RUN_SEAM_INTERRUPT: a signal arrives right after the first write to an
//     output reaches it, before anything else happens to the file. The signal
//     is RUN_SEAM_SIGNAL's number (default SIGINT), the output the file whose
//     name begins with RUN_SEAM_FILE (default RESULTS.DAT). Signal 0: no
//     signal, the run waits there until the output (a FIFO) has no reader;
//   RUN_SEAM_INTERRUPT_CREATE: the same signal right after a file whose name
//     begins with RUN_SEAM_FILE is made afresh (an exclusive creation), before
//     the program has its descriptor back;
//   RUN_SEAM_FAILING_CLOSE: the close of RESULTS.DAT reports an I/O error, as
//     a write error the system defers to the close would;
//   RUN_SEAM_NO_TRACE_MEMORY: the stack trace's library cannot get memory
//     for its state, as under an address-space limit.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstddef>

namespace {

// Whether `fd` is a file whose name begins with `prefix`, by the name the
// system gives it.
[[maybe_unused]] bool isFile(int fd, const char* prefix) {
  char link[32] = "/proc/self/fd/";
  char digits[16];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + fd % 10);
    fd /= 10;
  } while (fd > 0);
  std::size_t used = strlen(link);
  while (n > 0)
    link[used++] = digits[--n];
  link[used] = '\0';
  char target[4096];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0)
    return false;
  target[length] = '\0';
  const char* slash = strrchr(target, '/');
  const char* base = slash != nullptr ? slash + 1 : target;
  return strncmp(base, prefix, strlen(prefix)) == 0;
}

}  // namespace

extern "C" {

#ifdef RUN_SEAM_INTERRUPT
ssize_t __real_write(int fd, const void* bytes, size_t count);
ssize_t __real_writev(int fd, const struct iovec* pieces, int count);

// After the first write (or writev) to the output has reached it.
void afterWrite(int fd) {
  static bool interrupted = false;
  const char* file = getenv("RUN_SEAM_FILE");
  if (!interrupted && isFile(fd, file != nullptr ? file : "RESULTS.DAT")) {
    interrupted = true;
    const char* number = getenv("RUN_SEAM_SIGNAL");
    const int signal = number != nullptr ? atoi(number) : SIGINT;
    if (signal != 0) {
      raise(signal);
    } else {
      // A writer is told of a FIFO without readers by POLLERR.
      pollfd output = {fd, 0, 0};
      while (poll(&output, 1, -1) < 0 || (output.revents & POLLERR) == 0) {
      }
    }
  }
}

ssize_t __wrap_write(int fd, const void* bytes, size_t count) {
  const ssize_t written = __real_write(fd, bytes, count);
  afterWrite(fd);
  return written;
}

ssize_t __wrap_writev(int fd, const struct iovec* pieces, int count) {
  const ssize_t written = __real_writev(fd, pieces, count);
  afterWrite(fd);
  return written;
}
#endif

#ifdef RUN_SEAM_INTERRUPT_CREATE
int __real_open(const char* name, int flags, ...);

int __wrap_open(const char* name, int flags, ...) {
  va_list more;
  va_start(more, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(more, int)) : 0;
  va_end(more);
  const int fd = __real_open(name, flags, mode);
  const char* file = getenv("RUN_SEAM_FILE");
  if (fd >= 0 && (flags & O_EXCL) != 0 && isFile(fd, file != nullptr ? file : "RESULTS.DAT")) {
    const char* number = getenv("RUN_SEAM_SIGNAL");
    raise(number != nullptr ? atoi(number) : SIGINT);
  }
  return fd;
}
#endif

#ifdef RUN_SEAM_FAILING_CLOSE
int __real_close(int fd);

int __wrap_close(int fd) {
  const bool report = isFile(fd, "RESULTS.DAT");
  const int result = __real_close(fd);
  if (report && result == 0) {
    errno = EIO;
    return -1;
  }
  return result;
}
#endif

#ifdef RUN_SEAM_NO_TRACE_MEMORY
struct backtrace_state;
using backtrace_error_callback = void (*)(void* data, const char* message, int number);

backtrace_state* __wrap_backtrace_create_state(const char*, int, backtrace_error_callback, void*) {
  return nullptr;
}
#endif
}
