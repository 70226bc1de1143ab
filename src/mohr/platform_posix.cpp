#include <unistd.h>

#include <cerrno>

#include "mohr/platform.h"

namespace mohr::platform {

FolderRefusal changeFolder(const char* folder) {
  if (chdir(folder) == 0)
    return FolderRefusal::None;
  switch (errno) {
    case ENOTDIR:
      return FolderRefusal::NotAFolder;
    case EACCES:
    case EPERM:
      return FolderRefusal::NoEntry;
    default:
      return FolderRefusal::Missing;
  }
}

}  // namespace mohr::platform
