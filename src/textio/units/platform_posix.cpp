#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "textio/failures/failure.h"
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
  int flags = readingOnly ? O_RDONLY : O_RDWR;
  flags |= O_CLOEXEC | O_NOCTTY;
  if (!request.mustExist)
    flags |= O_CREAT;
  int fd = openRetrying(name, flags);
  bool readOnly = readingOnly;
  if (fd < 0 && request.readOnlyAllowed && refusesWriting(errno)) {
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
  return 0;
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
