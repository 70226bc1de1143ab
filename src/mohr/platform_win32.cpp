#include <windows.h>

#include "mohr/platform.h"

namespace mohr::platform {

void writeStandard(Stream stream, const char* bytes, std::size_t length) {
  const HANDLE handle =
      GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  while (length > 0) {
    DWORD n = 0;
    const DWORD piece = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
    if (!WriteFile(handle, bytes, piece, &n, nullptr) || n == 0)
      return;
    bytes += n;
    length -= n;
  }
}

bool changeFolder(const char* folder) {
  return SetCurrentDirectoryA(folder) != 0;
}

void endProcess(int status) {
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace mohr::platform
