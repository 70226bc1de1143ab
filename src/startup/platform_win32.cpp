#include <windows.h>

#include "startup/surroundings.h"

namespace startup {
namespace {

// A standard handle that is missing or closed is put on NUL, so that the
// diagnostic and the pause have somewhere to go and nothing else takes its
// place.
void fillStandardHandle(DWORD standard, DWORD access) {
  const HANDLE current = GetStdHandle(standard);
  if (current != nullptr && current != INVALID_HANDLE_VALUE) {
    SetLastError(NO_ERROR);
    if (GetFileType(current) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR)
      return;
  }
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  const HANDLE nul = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (nul != INVALID_HANDLE_VALUE)
    SetStdHandle(standard, nul);
}

}  // namespace

// Nothing of signals here: a write to a pipe nobody reads fails as a write.
void prepareSurroundings() {
  fillStandardHandle(STD_INPUT_HANDLE, GENERIC_READ);
  fillStandardHandle(STD_OUTPUT_HANDLE, GENERIC_WRITE);
  fillStandardHandle(STD_ERROR_HANDLE, GENERIC_WRITE);
}

}  // namespace startup
