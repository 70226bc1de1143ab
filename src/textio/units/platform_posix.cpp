#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "textio/failures/failure.h"
#include "textio/units/fresh_name.h"
#include "textio/units/platform.h"

namespace textio::platform {
namespace {

static_assert(kPathCapacity >= PATH_MAX + 1 + 1, "room for the current directory");

void copyText(char* out, std::size_t capacity, const char* text) {
  std::size_t length = std::strlen(text);
  if (length >= capacity)
    length = capacity - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

int openFailureNumber(unsigned long reason) {
  switch (static_cast<int>(reason)) {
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

namespace {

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

// An input that is not a regular file (a FIFO, a pipe, a character device)
// is opened for reading only: a writer of its own would keep a FIFO from ever
// reaching its end.
bool opensForReadingOnly(const char* name, OpenRequest request) {
  struct stat info;
  return request.mustExist && stat(name, &info) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode);
}

FileIdentity identityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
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

// A new file beside `name`: `name` with the process number after it, made
// afresh (never an existing file). -1 with errno when it cannot be made.
int openFresh(const char* name, char* fresh, std::size_t capacity) {
  const std::size_t used = std::strlen(name);
  if (used + kFreshNameRoom > capacity) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (unsigned attempt = 0;; ++attempt) {
    formFreshName(fresh, name, used, static_cast<unsigned long long>(getpid()), attempt);
    const int fd = openRetrying(fresh, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || errno != EEXIST || attempt == 99)
      return fd;
  }
}

}  // namespace

// A missing file has no realpath, so the path is formed rather than looked
// up; a directory longer than PATH_MAX cannot be had.
void formFullPath(char* path, std::size_t capacity, const char* name) {
  if (name[0] == '/' || getcwd(path, PATH_MAX + 1) == nullptr) {
    copyText(path, capacity, name);
    return;
  }
  std::size_t used = std::strlen(path);
  if (used == 0 || path[used - 1] != '/')
    path[used++] = '/';
  copyText(path + used, capacity - used, name);
}

int openFile(const char* name, OpenRequest request, OpenedFile& file) {
  const bool readingOnly = opensForReadingOnly(name, request);
  struct stat before;
  const bool fifo = !request.mustExist && stat(name, &before) == 0 && S_ISFIFO(before.st_mode);
  int flags = readingOnly ? O_RDONLY : O_RDWR;
  flags |= O_CLOEXEC | O_NOCTTY;
  if (!request.mustExist)
    flags |= O_CREAT;
  int fd = fifo ? openFifoForWriting(name) : openRetrying(name, flags);
  bool readOnly = readingOnly;
  if (fd < 0 && !fifo && request.readOnlyAllowed && refusesWriting(errno)) {
    // Never on EISDIR: a directory opens read-only on Linux and must not be
    // taken. When the read-only attempt fails too (say, a file that could not
    // be created), the first reason is the one that tells.
    const int reason = errno;
    fd = openRetrying(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    readOnly = fd >= 0;
    if (fd < 0)
      errno = reason;
  }
  if (fd < 0)
    return openFailureNumber(errno);

  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    close(fd);
    return kPermissionDenied;
  }
  file.handle = fd;
  file.regular = known && S_ISREG(info.st_mode);
  file.readOnly = readOnly;
  file.identified = known;
  file.identity = known ? identityOf(info) : FileIdentity{};
  file.fresh = false;
  return 0;
}

int openReplacing(const char* name, char* fresh, std::size_t capacity, OpenedFile& file) {
  struct stat own;
  bool exists = true;
  if (lstat(name, &own) != 0) {
    if (errno != ENOENT)
      return openFailureNumber(errno);
    exists = false;
  }
  struct stat target;
  const bool reached = exists && stat(name, &target) == 0;
  if (reached && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    // A FIFO or a device is the output itself.
    const int fd = S_ISFIFO(target.st_mode) ? openFifoForWriting(name)
                                            : openRetrying(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
      return openFailureNumber(errno);
    file = {fd, false, false, true, identityOf(target), false};
    return 0;
  }
  if (exists && !S_ISLNK(own.st_mode)) {
    // A folder, or a file that may not be written: refused as the open of the
    // file itself would be, the older file untouched.
    const int probe = openRetrying(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0)
      return openFailureNumber(errno);
    close(probe);
  }
  const int fd = openFresh(name, fresh, capacity);
  if (fd < 0)
    return openFailureNumber(errno);
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  file = {fd, false, true, known, known ? identityOf(info) : FileIdentity{}, true};
  return 0;
}

bool renameFile(const char* from, const char* to) {
  return rename(from, to) == 0;
}

void removeFile(const char* name) {
  unlink(name);
}

FileHandle standardOutput() {
  return STDOUT_FILENO;
}

const char* standardOutputName() {
  return "/dev/stdout";
}

bool identifyFile(const char* name, FileIdentity& identity) {
  struct stat info;
  if (stat(name, &info) != 0)
    return false;
  identity = identityOf(info);
  return true;
}

bool identifyStandardInput(FileIdentity& identity) {
  struct stat info;
  if (fstat(STDIN_FILENO, &info) != 0)
    return false;
  identity = identityOf(info);
  return true;
}

long long readFile(FileHandle file, char* buffer, std::size_t capacity) {
  ssize_t n;
  do {
    n = read(static_cast<int>(file), buffer, capacity);
  } while (n < 0 && errno == EINTR);
  return n;
}

// From a fixed buffer, or for a record longer than any of the report's, from
// two pieces: one system call either way.
long long writeRecordLine(FileHandle file, const char* bytes, std::size_t length) {
  const int fd = static_cast<int>(file);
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
    char lineEnd[2] = {'\r', '\n'};
    iovec pieces[2] = {{const_cast<char*>(bytes), length}, {lineEnd, 2}};
    do {
      written = writev(fd, pieces, 2);
    } while (written < 0 && errno == EINTR);
  }
  return written;
}

bool cutFile(FileHandle file, long long end) {
  return ftruncate(static_cast<int>(file), static_cast<off_t>(end)) == 0;
}

bool closeFile(FileHandle file) {
  return close(static_cast<int>(file)) == 0 || errno == EINTR;
}

}  // namespace textio::platform
