#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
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
  const int fd = openRetrying(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY);
  return fd >= 0 ? fd : kNoFile;
}

namespace {

FileFacts factsOf(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0)
    return {false, false, false, false, FileIdentity{}};
  return {S_ISREG(info.st_mode), S_ISDIR(info.st_mode), S_ISFIFO(info.st_mode), true,
          identityOf(info)};
}

// The folder that holds `name`: what comes before its last '/', else ".".
void folderOf(const char* name, char* folder, std::size_t capacity) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr) {
    std::memcpy(folder, ".", 2);
    return;
  }
  std::size_t length = slash == name ? 1 : static_cast<std::size_t>(slash - name);
  if (length >= capacity)
    length = capacity - 1;
  std::memcpy(folder, name, length);
  folder[length] = '\0';
}

// The mount a name lies on; false where the system does not tell.
bool mountOf(const char* name, std::uint64_t& mount) {
  struct statx info;
  if (statx(AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) != 0 ||
      (info.stx_mask & STATX_MNT_ID) == 0)
    return false;
  mount = info.stx_mnt_id;
  return true;
}

bool appendOnly(const char* folder) {
  const int fd = openRetrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return false;
  int flags = 0;
  const bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  close(fd);
  return known && (flags & FS_APPEND_FL) != 0;
}

}  // namespace

FileFacts identifyOpenFile(FileHandle file) {
  return factsOf(static_cast<int>(file));
}

bool replaceableByRename(const char* name) {
  struct stat info;
  if (lstat(name, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
      info.st_uid != geteuid())
    return false;
  char folder[kNameCapacity];
  folderOf(name, folder, sizeof folder);
  // A file mounted over its name (a bind mount of one file) cannot be
  // renamed over.
  std::uint64_t own = 0;
  std::uint64_t folders = 0;
  if (mountOf(name, own) && mountOf(folder, folders) && own != folders)
    return false;
  return !appendOnly(folder);
}

void takeAttributesOf(FileHandle fresh, const char* name) {
  struct stat info;
  if (stat(name, &info) != 0)
    return;
  const int fd = static_cast<int>(fresh);
  // The owner first: a change of owner may clear the set-id bits.
  (void)!fchown(fd, info.st_uid, info.st_gid);
  (void)!fchown(fd, static_cast<uid_t>(-1), info.st_gid);
  fchmod(fd, info.st_mode & 07777);
}

unsigned long long processNumber() {
  return static_cast<unsigned long long>(getpid());
}

namespace {

// The name under which the folder `child` (with `identity`) stands in the
// folder `parent`, into `name`; false when none does.
bool nameInFolder(int parent, const struct stat& identity, char* name, std::size_t capacity) {
  const int listing = dup(parent);
  DIR* folder = listing >= 0 ? fdopendir(listing) : nullptr;
  if (folder == nullptr) {
    if (listing >= 0)
      close(listing);
    return false;
  }
  bool found = false;
  while (const dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
      continue;
    struct stat info;
    if (fstatat(parent, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        info.st_dev == identity.st_dev && info.st_ino == identity.st_ino) {
      const std::size_t length = std::strlen(entry->d_name);
      if (length < capacity) {
        std::memcpy(name, entry->d_name, length + 1);
        found = true;
      }
      break;
    }
  }
  closedir(folder);
  return found;
}

// The current directory found by walking up from it, each folder's name read
// from its parent: for a directory longer than the system call (or an
// emulator's) gives. Built from the end of `path`, then moved to its start.
bool walkCurrentFolder(char* path, std::size_t capacity) {
  std::size_t start = capacity - 1;
  path[start] = '\0';
  int here = openRetrying(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (here < 0 || fstat(here, &info) != 0) {
    if (here >= 0)
      close(here);
    return false;
  }
  bool whole = true;
  for (;;) {
    const int parent = openat(here, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat up;
    if (parent < 0 || fstat(parent, &up) != 0) {
      whole = false;
      if (parent >= 0)
        close(parent);
      break;
    }
    if (up.st_dev == info.st_dev && up.st_ino == info.st_ino) {
      close(parent);
      break;  // the root
    }
    static char name[NAME_MAX + 1];
    const bool named = nameInFolder(parent, info, name, sizeof name);
    const std::size_t length = std::strlen(name);
    close(here);
    here = parent;
    info = up;
    if (!named || length + 1 > start) {
      whole = false;
      break;
    }
    start -= length;
    std::memcpy(path + start, name, length);
    path[--start] = '/';
  }
  close(here);
  if (!whole)
    return false;
  if (start == capacity - 1)
    path[--start] = '/';
  std::memmove(path, path + start, capacity - start);
  return true;
}

}  // namespace

// A missing file has no realpath, so the path is formed rather than looked
// up. A directory longer than getcwd gives is found by walking up from it.
bool formFullPath(char* path, std::size_t capacity, const char* name) {
  if (name[0] == '/' || capacity < 2)
    return false;
  if (getcwd(path, capacity - 1) == nullptr && !walkCurrentFolder(path, capacity - 1))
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

FileFacts identifyStandardFile(StandardFile which) {
  switch (which) {
    case StandardFile::Input:
      return factsOf(STDIN_FILENO);
    case StandardFile::Output:
      return factsOf(STDOUT_FILENO);
    case StandardFile::Error:
      break;
  }
  return factsOf(STDERR_FILENO);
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

bool writeBytes(FileHandle file, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(static_cast<int>(file), bytes, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool cutFile(FileHandle file, long long end) {
  return ftruncate(static_cast<int>(file), static_cast<off_t>(end)) == 0;
}

bool closeFile(FileHandle file) {
  return close(static_cast<int>(file)) == 0 || errno == EINTR;
}

}  // namespace textio::units_platform
