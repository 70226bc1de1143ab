#include <windows.h>

#include "textio/failures/standard_streams.h"

namespace textio {
namespace {

// The most one ReadFile or WriteFile is asked to move.
constexpr std::size_t kLargestTransfer = 0x40000000;

DWORD clamped(std::size_t length) {
  return static_cast<DWORD>(length > kLargestTransfer ? kLargestTransfer : length);
}

}  // namespace

bool writeWhole(StandardStream stream, const char* bytes, std::size_t length) {
  const HANDLE out =
      GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  while (length > 0) {
    DWORD n = 0;
    if (!WriteFile(out, bytes, clamped(length), &n, nullptr) || n == 0)
      return false;
    bytes += n;
    length -= n;
  }
  return true;
}

long long readStandardInput(char* buffer, std::size_t capacity) {
  DWORD n = 0;
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, clamped(capacity), &n, nullptr))
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // a pipe's writer gone is its end
  return n;
}

}  // namespace textio
