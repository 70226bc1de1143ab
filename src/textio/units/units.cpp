#include "textio/units/units.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "textio/failures/console_events.h"
#include "textio/failures/failure.h"
#include "textio/failures/whole_write.h"

namespace textio {
namespace {

constexpr std::size_t kNameCapacity = 4096;
constexpr std::size_t kPathCapacity = PATH_MAX + 1 + kNameCapacity + 1;

struct Unit {
  int number;
  bool named;  // openUnit was asked for it: `path` holds its full path name
  int fd;      // -1 while not open
  bool readOnly;
  bool truncateAtNextWrite;
  bool regular;     // a regular file, which can be cut; a device or FIFO cannot
  bool written;     // a record was written, so its close is checked
  bool borrowed;    // standard output: written to, never closed
  bool identified;  // `device` and `inode` are known
  dev_t device;
  ino_t inode;
  off_t recordsEnd;  // end of the last whole record written
  // A unit that replaces its file writes a new one, `fresh`, which becomes
  // `name` at the normal end and is removed at a failure.
  bool replacing;
  char name[kNameCapacity];
  char fresh[kNameCapacity + 24];
  char path[kPathCapacity];
};

// Zero-filled at start like the rest of the run's state; `fd` 0 there means
// "never opened", told apart by `named`.
constexpr int kMaxUnits = 4;
Unit units[kMaxUnits];

// Files the run reads that are not units of its own (the companion's
// RESULTS.DAT): no output may be one of them.
constexpr int kMaxApart = 2;
const char* keptApart[kMaxApart];

Unit* findUnit(int number) {
  for (Unit& u : units)
    if (u.named && u.number == number)
      return &u;
  return nullptr;
}

Unit* openedUnit(int number) {
  Unit* u = findUnit(number);
  return u != nullptr && u->fd >= 0 ? u : nullptr;
}

void copyText(char* out, std::size_t capacity, const char* text) {
  std::size_t length = std::strlen(text);
  if (length >= capacity)
    length = capacity - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// The name resolved against the current directory; the name itself when the
// directory cannot be had (gone, or longer than PATH_MAX). A missing file has
// no realpath, so the path is formed rather than looked up.
void formFullPath(char* path, const char* name) {
  if (name[0] == '/' || getcwd(path, PATH_MAX + 1) == nullptr) {
    copyText(path, kPathCapacity, name);
    return;
  }
  std::size_t used = std::strlen(path);
  if (used == 0 || path[used - 1] != '/')
    path[used++] = '/';
  copyText(path + used, kPathCapacity - used, name);
}

// The failure for the reason the system gave for not opening a file.
int openFailureNumber(int reason) {
  switch (reason) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return kPermissionDenied;
    case ENXIO:
    case ENODEV:
      return kNoSuchDevice;
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
      return kFileNameError;
    case EMFILE:
    case ENFILE:
    default:
      return kOpenFailure;
  }
}

// Reasons for which an existing file may still be had for reading.
bool refusesWriting(int reason) {
  return reason == EACCES || reason == EPERM || reason == EROFS || reason == ETXTBSY;
}

int openRetrying(const char* name, int flags) {
  int fd;
  do {
    fd = open(name, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Unit& claimUnit(int number) {
  if (Unit* u = findUnit(number)) {
    if (u->fd >= 0 && !u->borrowed)
      close(u->fd);
    u->fd = -1;
    return *u;
  }
  for (Unit& u : units) {
    if (!u.named) {
      u.number = number;
      u.fd = -1;
      return u;
    }
  }
  // More units than the run ever uses: a programming error, but still a
  // failure in the usual form, against the last slot.
  Unit& last = units[kMaxUnits - 1];
  if (last.fd >= 0 && !last.borrowed)
    close(last.fd);
  last.number = number;
  last.fd = -1;
  return last;
}

// The record and its CR LF in one system call, from a fixed buffer. Returns
// the bytes the system took (-1 for none at all).
ssize_t writeRecordLine(int fd, const char* bytes, std::size_t length) {
  constexpr std::size_t kRecordCapacity = 1024;
  char record[kRecordCapacity];
  const std::size_t total = length + 2;
  ssize_t written;
  if (total <= kRecordCapacity) {
    std::memcpy(record, bytes, length);
    record[length] = '\r';
    record[length + 1] = '\n';
    do {
      written = write(fd, record, total);
    } while (written < 0 && errno == EINTR);
  } else {
    // Longer than any record of the report; still one system call.
    char lineEnd[2] = {'\r', '\n'};
    iovec pieces[2] = {{const_cast<char*>(bytes), length}, {lineEnd, 2}};
    do {
      written = writev(fd, pieces, 2);
    } while (written < 0 && errno == EINTR);
  }
  return written;
}

bool sameFile(const struct stat& a, dev_t device, ino_t inode) {
  return a.st_dev == device && a.st_ino == inode;
}

// Whether the file `info` describes is already a unit of the run, or one of
// the files kept apart: an output that is the input would cut it, or write
// over it, before it is read.
bool isTaken(const struct stat& info, const Unit& self) {
  for (const Unit& u : units)
    if (&u != &self && u.named && u.fd >= 0 && u.identified && sameFile(info, u.device, u.inode))
      return true;
  for (const char* name : keptApart) {
    struct stat other;
    if (name != nullptr && stat(name, &other) == 0 && sameFile(info, other.st_dev, other.st_ino))
      return true;
  }
  return false;
}

[[noreturn]] void refuseOpened(int fd, int number, int failure) {
  close(fd);
  reportFailure(failure, number);
}

// A FIFO output is opened for writing only, so that the run is never its own
// reader: without a reader the open fails at once (ENXIO, failure 42), and a
// reader that leaves makes the next write fail instead of letting the run
// fill the pipe and wait for ever. The writes that follow may block.
int openFifoForWriting(const char* name) {
  const int fd = openRetrying(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0)
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The new file beside `name` that a replacing unit writes: `name` with the
// process number after it, made afresh.
int openFresh(Unit& u) {
  const pid_t pid = getpid();
  for (int attempt = 0;; ++attempt) {
    char digits[24];
    int count = 0;
    unsigned long value =
        static_cast<unsigned long>(pid) * 100 + static_cast<unsigned long>(attempt);
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    std::size_t used = std::strlen(u.name);
    std::memcpy(u.fresh, u.name, used);
    u.fresh[used++] = '.';
    while (count > 0)
      u.fresh[used++] = digits[--count];
    u.fresh[used] = '\0';
    const int fd = openRetrying(u.fresh, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || errno != EEXIST || attempt == 99)
      return fd;
  }
}

// Opens a unit that replaces its file (OpenStatus::Replace). A regular file,
// a link or no file at all: a new file is written beside it and takes its
// name at the normal end, so a failed run leaves the older file whole and a
// link is replaced, not followed. A FIFO or a device is written to directly.
// Returns the descriptor, or -1 with errno.
int openReplacing(Unit& u, const char* name) {
  struct stat own;
  bool exists = true;
  if (lstat(name, &own) != 0) {
    if (errno != ENOENT)
      return -1;
    exists = false;
  }
  struct stat target;
  const bool reached = exists && stat(name, &target) == 0;
  if (reached && isTaken(target, u)) {
    errno = 0;
    return -2;
  }
  if (reached && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    if (S_ISFIFO(target.st_mode))
      return openFifoForWriting(name);
    return openRetrying(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
  }
  if (exists && !S_ISLNK(own.st_mode)) {
    // A folder, or a file that may not be written: refused as the open of
    // the file itself would be, the older file untouched.
    const int probe = openRetrying(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0)
      return -1;
    close(probe);
  }
  const int fd = openFresh(u);
  if (fd >= 0)
    u.replacing = true;
  return fd;
}

// An input that is not a regular file (a FIFO, a pipe, a character device)
// is opened for reading only: a writer of its own would keep a FIFO from ever
// reaching its end.
bool opensForReadingOnly(const char* name, OpenStatus status) {
  struct stat info;
  return status == OpenStatus::Old && stat(name, &info) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode);
}

}  // namespace

void openUnit(int unit, const char* name, OpenStatus status) {
  // A failure from here on names the unit's file and closes what is open.
  setUnitHooks({unitPath, closeUnits});
  Unit& u = claimUnit(unit);
  u.readOnly = false;
  u.truncateAtNextWrite = false;
  u.regular = false;
  u.written = false;
  u.borrowed = false;
  u.identified = false;
  u.replacing = false;
  u.recordsEnd = 0;
  copyText(u.name, sizeof u.name, name);
  formFullPath(u.path, name);
  u.named = true;

  int fd;
  bool readOnly = false;
  if (status == OpenStatus::Replace) {
    fd = openReplacing(u, name);
    if (fd == -2)
      reportFailure(kOpenFailure, unit);
  } else {
    struct stat before;
    const bool fifo =
        status != OpenStatus::Old && stat(name, &before) == 0 && S_ISFIFO(before.st_mode);
    const bool readingOnly = opensForReadingOnly(name, status);
    if (fifo) {
      fd = openFifoForWriting(name);
    } else {
      int flags = readingOnly ? O_RDONLY : O_RDWR;
      flags |= O_CLOEXEC | O_NOCTTY;
      if (status != OpenStatus::Old)
        flags |= O_CREAT;
      fd = openRetrying(name, flags);
    }
    readOnly = readingOnly;
    if (fd < 0 && !fifo && refusesWriting(errno)) {
      // Never on EISDIR: a directory opens read-only on Linux and must not be
      // taken. When the read-only attempt fails too (say, a file that could
      // not be created), the first reason is the one that tells.
      const int reason = errno;
      fd = openRetrying(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
      readOnly = fd >= 0;
      if (fd < 0)
        errno = reason;
    }
  }
  if (fd < 0)
    reportFailure(openFailureNumber(errno), unit);

  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode))
    refuseOpened(fd, unit, kPermissionDenied);
  // An output that is a file the run already has (RESULTS.DAT a link to
  // DATOS.DAT) is refused before anything is written to it or cut.
  if (known && status != OpenStatus::Old && isTaken(info, u))
    refuseOpened(fd, unit, kOpenFailure);
  u.fd = fd;
  u.identified = known;
  u.device = known ? info.st_dev : 0;
  u.inode = known ? info.st_ino : 0;
  u.regular = known && S_ISREG(info.st_mode);
  u.readOnly = readOnly;
  u.truncateAtNextWrite = true;
}

void keepOutputsApartFrom(const char* name) {
  for (const char*& slot : keptApart) {
    if (slot == nullptr) {
      slot = name;
      return;
    }
  }
}

void attachStandardOutput(int unit) {
  setUnitHooks({unitPath, closeUnits});
  Unit& u = claimUnit(unit);
  u.readOnly = false;
  u.truncateAtNextWrite = false;
  u.regular = false;
  u.written = false;
  u.borrowed = true;
  u.identified = false;
  u.replacing = false;
  u.recordsEnd = 0;
  copyText(u.name, sizeof u.name, "/dev/stdout");
  copyText(u.path, sizeof u.path, "/dev/stdout");
  u.named = true;
  u.fd = STDOUT_FILENO;
}

void writeUnitText(int unit, const char* bytes, std::size_t length) {
  Unit* u = openedUnit(unit);
  if (u == nullptr || !writeWhole(u->fd, bytes, length))
    reportFailure(kWriteError, unit);
  u->written = true;
}

bool standardInputIsUnit(int unit) {
  const Unit* u = openedUnit(unit);
  struct stat input;
  return u != nullptr && u->identified && fstat(STDIN_FILENO, &input) == 0 &&
         sameFile(input, u->device, u->inode);
}

std::size_t readUnitBytes(int unit, char* buffer, std::size_t capacity) {
  Unit* u = openedUnit(unit);
  const int fd = u != nullptr ? u->fd : -1;
  ssize_t n;
  do {
    n = read(fd, buffer, capacity);
  } while (n < 0 && errno == EINTR);
  if (n < 0)
    reportFailure(kReadError, unit);
  return static_cast<std::size_t>(n);
}

void appendRecord(int unit, const char* bytes, std::size_t length) {
  Unit* u = openedUnit(unit);
  if (u != nullptr && u->readOnly)
    reportFailure(kWriteToReadOnly, unit);
  if (u == nullptr)
    reportFailure(kWriteError, unit);

  // The first record's write and the cut of an older, longer report go
  // together: a console event between them would leave the new first record
  // followed by the old report's tail.
  const bool first = u->truncateAtNextWrite;
  if (first)
    holdEndingSignals();

  const off_t total = static_cast<off_t>(length + 2);
  const ssize_t written = writeRecordLine(u->fd, bytes, length);
  if (written != total) {
    // Part of the record reached the file (the file-size limit, a nearly full
    // disk): cut it back to the last whole record, so no torn record stays.
    // A cut that fails is still failure 38.
    if (written > 0 && u->regular)
      (void)!ftruncate(u->fd, u->recordsEnd);
    reportFailure(kWriteError, unit);
  }
  u->recordsEnd += total;
  u->written = true;

  if (first) {
    u->truncateAtNextWrite = false;
    // A device or FIFO has nothing after the record to cut, and refuses the cut.
    if (u->regular && ftruncate(u->fd, u->recordsEnd) != 0)
      reportFailure(kWriteError, unit);
    releaseEndingSignals();
  }
}

const char* unitPath(int unit) {
  Unit* u = findUnit(unit);
  return u != nullptr ? u->path : nullptr;
}

void closeUnits() {
  for (Unit& u : units) {
    if (u.named && u.fd >= 0 && !u.borrowed) {
      const int fd = u.fd;
      u.fd = -1;
      close(fd);
    }
    if (u.named && u.replacing) {
      u.replacing = false;
      unlink(u.fresh);
    }
  }
}

void finishRun() {
  // A write error the system could only report at the close (a deferred
  // one) means records did not reach the file: that is no complete report.
  for (Unit& u : units) {
    if (u.named && u.fd >= 0 && !u.borrowed) {
      const int fd = u.fd;
      u.fd = -1;
      if (close(fd) != 0 && errno != EINTR && u.written)
        reportFailure(kWriteError, u.number);
    }
    // The new file takes the place of the old only now that it is whole.
    if (u.named && u.replacing) {
      if (rename(u.fresh, u.name) != 0)
        reportFailure(kWriteError, u.number);
      u.replacing = false;
    }
  }
  endProcess(0);
}

}  // namespace textio
