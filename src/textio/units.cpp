// Provisional: the file layer is being completed.
#include "textio/units.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "textio/failure.h"

namespace textio {
namespace {

// A slot is in use while fd is not negative; findUnit skips the others, whatever number they still
// hold.
struct Unit {
  int number = 0;
  int fd = -1;
  bool readOnly = false;
  bool truncateAtNextWrite = false;
  char path[4096 + 256] = {};
};

// Slot 0 belongs to kInputUnit, slot 1 to any other unit number.
Unit units[2];

Unit* findUnit(int number) {
  for (Unit& u : units)
    if (u.fd >= 0 && u.number == number) return &u;
  return nullptr;
}

}  // namespace

void openUnit(int unit, const char* name, OpenStatus status) {
  Unit& u = units[unit == kInputUnit ? 0 : 1];
  u.number = unit;
  // The sizes just fit: up to 4095 directory characters, the slash, 255 of the name and the
  // terminator make 4352, the size of path.
  if (getcwd(u.path, 4096) != nullptr) {
    std::strcat(u.path, "/");
    std::strncat(u.path, name, 255);
  } else {
    std::strncpy(u.path, name, sizeof u.path - 1);
  }
  int flags = O_RDWR | O_CLOEXEC;
  if (status == OpenStatus::Unknown) flags |= O_CREAT;
  int fd = open(name, flags, 0666);
  // Only a refusal for lack of permission is retried for reading; other errors go straight to the
  // failure report.
  if (fd < 0 && errno == EACCES) {
    fd = open(name, O_RDONLY | O_CLOEXEC);
    u.readOnly = fd >= 0;
  }
  if (fd < 0) {
    u.fd = -1;
    reportFailure(errno == ENOENT ? kFileNotFound : kOpenFailure, unit);
  }
  u.fd = fd;
  u.truncateAtNextWrite = true;
}

std::size_t readUnitBytes(int unit, char* buffer, std::size_t capacity) {
  Unit* u = findUnit(unit);
  ssize_t n = read(u->fd, buffer, capacity);
  if (n < 0) reportFailure(kReadError, unit);
  return static_cast<std::size_t>(n);
}

void appendRecord(int unit, const char* bytes, std::size_t length) {
  Unit* u = findUnit(unit);
  if (u->readOnly) reportFailure(kWriteToReadOnly, unit);
  char record[512];
  std::memcpy(record, bytes, length);
  record[length] = '\r';
  record[length + 1] = '\n';
  ssize_t n = write(u->fd, record, length + 2);
  // A short write counts as a failure too; the rest is not retried.
  if (n != static_cast<ssize_t>(length + 2)) reportFailure(kWriteError, unit);
  // The first write after opening cuts off what lies behind it: a 10-byte record at the start of a
  // 100-byte file leaves 12 bytes. Later writes skip this.
  if (u->truncateAtNextWrite) {
    u->truncateAtNextWrite = false;
    off_t here = lseek(u->fd, 0, SEEK_CUR);
    if (ftruncate(u->fd, here) != 0) reportFailure(kWriteError, unit);
  }
}

const char* unitPath(int unit) {
  Unit* u = findUnit(unit);
  return u ? u->path : nullptr;
}

void closeUnits() {
  for (Unit& u : units) {
    if (u.fd >= 0) close(u.fd);
    u.fd = -1;
  }
}

void finishRun() {
  closeUnits();
  // Skips exit handlers and static destructors, so the units are closed explicitly first.
  std::_Exit(0);
}

}  // namespace textio
