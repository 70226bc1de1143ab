// Linked into test builds of the program with one system call wrapped
// (-Wl,--wrap=...), to make a moment that is rare in real runs certain:
//   RUN_SEAM_INTERRUPT: Ctrl-C arrives right after the first record's write
//     reaches RESULTS.DAT, before anything else happens to the file;
//   RUN_SEAM_FAILING_CLOSE: the close of RESULTS.DAT reports an I/O error, as
//     a write error the system defers to the close would.
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstddef>

namespace {

// Whether `fd` is the report, by the name the system gives it.
bool isReport(int fd) {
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
  const char name[] = "/RESULTS.DAT";
  const std::size_t nameLength = sizeof name - 1;
  return static_cast<std::size_t>(length) >= nameLength &&
         strcmp(target + length - nameLength, name) == 0;
}

}  // namespace

extern "C" {

#ifdef RUN_SEAM_INTERRUPT
ssize_t __real_write(int fd, const void* bytes, size_t count);

ssize_t __wrap_write(int fd, const void* bytes, size_t count) {
  static bool interrupted = false;
  const ssize_t written = __real_write(fd, bytes, count);
  if (!interrupted && isReport(fd)) {
    interrupted = true;
    raise(SIGINT);
  }
  return written;
}
#endif

#ifdef RUN_SEAM_FAILING_CLOSE
int __real_close(int fd);

int __wrap_close(int fd) {
  const bool report = isReport(fd);
  const int result = __real_close(fd);
  if (report && result == 0) {
    errno = EIO;
    return -1;
  }
  return result;
}
#endif
}
