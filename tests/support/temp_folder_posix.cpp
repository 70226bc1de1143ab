/*
 * Makes, fills, reads and removes scratch folders on Linux, with plain descriptors for file
 * contents and inode flags for immutability. The constructor sets the path the other methods build
 * on. Names made immutable are remembered, because the destructor must clear their flags before it
 * can remove the tree.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "tensorstate-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so the pattern then holds the real name; on failure the
  // path stays empty.
  if (mkdtemp(pattern.data()) != nullptr)
    path_ = pattern;
  // Open to an unprivileged user, for the runs that drop root.
  chmod(path_.c_str(), 0777);
}

std::string TempFolder::file(const std::string& name) const {
  return path_ + "/" + name;
}

TempFolder::~TempFolder() {
  for (const std::string& name : immutable_) {
    // Read-only access is enough to change the flags, and an immutable file refuses to open for
    // writing.
    const int fd = open(file(name).c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
      continue;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      // Only this bit is cleared; the file's other flags go back as they were read.
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
  }
  std::error_code ignored;
  if (!path_.empty())
    fs::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
  const int fd = open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0)
    return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part: if 4 of 10 bytes go, the next pass sends 6 from offset 4.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

std::string TempFolder::read(const std::string& name) const {
  return readFile(file(name));
}

std::string readFile(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0)
    return bytes;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}

bool TempFolder::exists(const std::string& name) const {
  struct stat info;
  // lstat looks at the link itself, so a dangling symbolic link counts as existing.
  return lstat(file(name).c_str(), &info) == 0;
}

std::vector<std::string> TempFolder::entries() const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(path_, ignored))
    names.push_back(entry.path().filename().string());
  return names;
}

bool TempFolder::makeImmutable(const std::string& name) {
  const int fd = open(file(name).c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0)
    return false;
  int flags = 0;
  bool done = false;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags |= FS_IMMUTABLE_FL;
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  if (done)
    immutable_.push_back(name);
  return done;
}

}  // namespace test_support
