#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "startup/surroundings.h"

namespace startup {
namespace {

void ignoreQuietly(int) {}

// Started with `standard` closed, the next open would take its number: the
// input file would then be read as pause replies, or the diagnostic written
// into it.
void fillStandardDescriptor(int standard, int flags) {
  if (fcntl(standard, F_GETFD) != -1 || errno != EBADF)
    return;
  int fd;
  do {
    fd = open("/dev/null", flags | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 && fd != standard) {
    // Lower ones are filled first, so open gives `standard` itself; this
    // only guards against a descriptor opened behind the run's back.
    dup2(fd, standard);
    close(fd);
  }
}

}  // namespace

void prepareSurroundings() {
  fillStandardDescriptor(STDIN_FILENO, O_RDONLY);
  fillStandardDescriptor(STDOUT_FILENO, O_WRONLY);
  fillStandardDescriptor(STDERR_FILENO, O_WRONLY);

  // Caught rather than ignored: an ignored signal stays ignored across exec,
  // a caught one is reset to its default there.
  struct sigaction action = {};
  action.sa_handler = ignoreQuietly;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace startup
