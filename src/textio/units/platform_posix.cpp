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
#include "textio/units/platform.h"

namespace textio::units_platform {
namespace {

static_assert(kPathCapacity >= PATH_MAX + 1 + 1, "room for the current directory");

FileIdentity identityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

int openRetrying(const char* name, int flags) {
  int fd;
  do {
    fd = open(name, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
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

Reason lastReason() {
  const int reason = errno;
  // Never EISDIR: a directory opens read-only on Linux.
  const bool refusesWriting =
      reason == EACCES || reason == EPERM || reason == EROFS || reason == ETXTBSY;
  return {openFailureNumber(static_cast<unsigned long>(reason)), refusesWriting, reason == EEXIST};
}

Inspection inspectName(const char* name, bool followLink) {
  struct stat info;
  if ((followLink ? stat(name, &info) : lstat(name, &info)) != 0)
    return {NameKind::Absent, errno == ENOENT ? 0 : lastReason().failure};
  NameKind kind = NameKind::Device;
  if (S_ISREG(info.st_mode))
    kind = NameKind::File;
  else if (S_ISDIR(info.st_mode))
    kind = NameKind::Folder;
  else if (S_ISFIFO(info.st_mode))
    kind = NameKind::Fifo;
  else if (S_ISLNK(info.st_mode))
    kind = NameKind::Link;
  return {kind, 0};
}

int nameFailure(const char*) {
  return 0;
}

// A write-only open is non-blocking while it opens: a FIFO without a reader
// then fails at once (ENXIO) instead of waiting for one.
FileHandle openExisting(const char* name, Access access, bool orCreate) {
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (access) {
    case Access::Read:
      flags |= O_RDONLY;
      break;
    case Access::Write:
      flags |= O_WRONLY | O_NONBLOCK;
      break;
    case Access::ReadWrite:
      flags |= O_RDWR;
      break;
  }
  if (orCreate)
    flags |= O_CREAT;
  const int fd = openRetrying(name, flags);
  if (fd < 0)
    return kNoFile;
  if (access == Access::Write)
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

FileHandle createExclusive(const char* name) {
  const int fd = openRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY);
  return fd >= 0 ? fd : kNoFile;
}

FileFacts identifyOpenFile(FileHandle file) {
  struct stat info;
  if (fstat(static_cast<int>(file), &info) != 0)
    return {false, false, false, FileIdentity{}};
  return {S_ISREG(info.st_mode), S_ISDIR(info.st_mode), true, identityOf(info)};
}

unsigned long long processNumber() {
  return static_cast<unsigned long long>(getpid());
}

// A missing file has no realpath, so the path is formed rather than looked
// up; a directory longer than PATH_MAX cannot be had.
bool formFullPath(char* path, std::size_t capacity, const char* name) {
  if (name[0] == '/' || getcwd(path, PATH_MAX + 1) == nullptr)
    return false;
  std::size_t used = std::strlen(path);
  if (used == 0 || path[used - 1] != '/')
    path[used++] = '/';
  std::size_t length = std::strlen(name);
  if (length >= capacity - used)
    length = capacity - used - 1;
  std::memcpy(path + used, name, length);
  path[used + length] = '\0';
  return true;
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
  constexpr std::size_t kShortRecord = 1024;
  char record[kShortRecord];
  const std::size_t total = length + 2;
  ssize_t written;
  if (total <= kShortRecord) {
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

}  // namespace textio::units_platform
