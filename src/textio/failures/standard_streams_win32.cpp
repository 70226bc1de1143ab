#include <windows.h>

#include "textio/failures/standard_streams.h"

namespace textio {
namespace {

// The most one ReadFile or WriteFile is asked to move.
constexpr std::size_t kLargestTransfer = 0x40000000;

DWORD clamped(std::size_t length) {
  return static_cast<DWORD>(length > kLargestTransfer ? kLargestTransfer : length);
}

// A console shows characters, not bytes: text for it is converted from the
// code page of what the stream carries and written with WriteConsoleW, in
// pieces that never split a character. Each stream has its own room, as a
// console event may stop the main line in the middle of a write.
constexpr std::size_t kConsolePiece = 8192;
wchar_t consoleText[2][kConsolePiece];

std::size_t wholeCharacters(UINT codePage, const char* bytes, std::size_t length) {
  if (length <= kConsolePiece)
    return length;
  std::size_t cut = kConsolePiece;
  if (codePage == CP_UTF8) {
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
      --cut;
    return cut;
  }
  // A double-byte code page: count lead bytes from the start.
  std::size_t at = 0;
  while (at < cut) {
    const std::size_t step = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[at])) ? 2 : 1;
    if (at + step > cut)
      break;
    at += step;
  }
  return at;
}

bool writeConsole(HANDLE console, UINT codePage, wchar_t* room, const char* bytes,
                  std::size_t length) {
  while (length > 0) {
    const std::size_t piece = wholeCharacters(codePage, bytes, length);
    const int n = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(piece), room,
                                      static_cast<int>(kConsolePiece));
    if (n <= 0)
      return false;
    for (int done = 0; done < n;) {
      DWORD written = 0;
      if (!WriteConsoleW(console, room + done, static_cast<DWORD>(n - done), &written, nullptr) ||
          written == 0)
        return false;
      done += static_cast<int>(written);
    }
    bytes += piece;
    length -= piece;
  }
  return true;
}

}  // namespace

// Standard output carries UTF-8 (the companion's table, as on every system),
// standard error the diagnostics in the ANSI code page. Redirected, the
// bytes go as they are.
bool writeWhole(StandardStream stream, const char* bytes, std::size_t length) {
  const bool output = stream == StandardStream::Output;
  const HANDLE out = GetStdHandle(output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode))
    return writeConsole(out, output ? CP_UTF8 : GetACP(), consoleText[output], bytes, length);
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
