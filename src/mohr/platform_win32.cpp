#include <windows.h>

#include "mohr/platform.h"

namespace mohr::platform {

FolderRefusal changeFolder(const char* folder) {
  if (SetCurrentDirectoryA(folder) != 0)
    return FolderRefusal::None;
  switch (GetLastError()) {
    case ERROR_DIRECTORY:
      return FolderRefusal::NotAFolder;
    case ERROR_ACCESS_DENIED:
      return FolderRefusal::NoEntry;
    default:
      return FolderRefusal::Missing;
  }
}

}  // namespace mohr::platform
