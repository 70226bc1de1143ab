/*
 * Meets the entry point's system needs with direct POSIX calls, passing words through unchanged.
 */
#include <unistd.h>

#include <cerrno>

#include "mohr/platform.h"

namespace mohr::platform {

char** commandWords(int&, char** argv) {
  return argv;
}

bool isSystemHelpRequest(const char*) {
  return false;  // "/?" is a path here
}

FolderRefusal changeFolder(const char* folder) {
  if (chdir(folder) == 0)
    return FolderRefusal::None;
  switch (errno) {
    case ENOTDIR:
      return FolderRefusal::NotAFolder;
    case EACCES:
    case EPERM:
      return FolderRefusal::NoEntry;
    // ENOENT lands here, as does ELOOP or ENAMETOOLONG.
    default:
      return FolderRefusal::Missing;
  }
}

const char* spellForMessage(const char* word) {
  return word;
}

void endProcess(int status) {
  // Skips atexit handlers and stdio flushing, so buffered output must be flushed before.
  _exit(status);
}

}  // namespace mohr::platform
