/*
 * Runs code that ends its process repeatedly inside one process, on files in a private folder.
 * prepareProcess must come first: the relative file names need its chdir, and runUntilEnd needs
 * its hook, which jumps back there.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "startup/fp_mode.h"
#include "textio/failures/failure.h"

namespace fuzz_support {
namespace {

std::jmp_buf runEnded;
int endStatus;
// Must be a writable array: mkdtemp replaces the X's in place.
char folder[] = "/dev/shm/tensorstate-fuzz-XXXXXX";

void removeFolder() {
  unlink("DATOS.DAT");
  unlink("RESULTS.DAT");
  rmdir(folder);
}

[[noreturn]] void onRunEnd(int status) {
  // Kept outside the jump value, because longjmp turns 0 into 1.
  endStatus = status;
  std::longjmp(runEnded, 1);
}

}  // namespace

void prepareProcess() {
  startup::setFloatingPointMode();
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
    std::abort();
  // Registered after the chdir, so the unlinks cannot hit the starting folder.
  std::atexit(removeFolder);
  int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, 0);
  dup2(devNull, 1);
  textio::setProcessEnd(onRunEnd);
}

void writeInput(const std::uint8_t* data, std::size_t size) {
  unlink("RESULTS.DAT");
  int fd = open("DATOS.DAT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size))
    std::abort();
  close(fd);
}

std::string readReport() {
  std::string report;
  int fd = open("RESULTS.DAT", O_RDONLY);
  if (fd < 0)
    return report;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    report.append(buffer, n);
  close(fd);
  return report;
}

int runUntilEnd(void (*body)()) {
  if (setjmp(runEnded) == 0) {
    body();
    std::abort();  // every run ends through the hook
  }
  return endStatus;
}

void check(bool ok, const char* what, int status) {
  if (ok)
    return;
  std::fprintf(stderr, "property broken: %s (exit status %d)\n", what, status);
  // abort skips atexit handlers, so the folder keeps the failing DATOS.DAT.
  std::abort();
}

}  // namespace fuzz_support
