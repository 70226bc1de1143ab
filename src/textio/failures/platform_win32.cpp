#include <unwind.h>
#include <windows.h>

#include <cstring>

#include "textio/failures/platform.h"
#include "textio/failures/whole_write.h"

namespace textio::platform {
namespace {

ConsoleEventHandler eventHandler = nullptr;
HANDLE mainThread = nullptr;
// Held by the main line across a step that must not be split; the handler
// takes it before it stops the main line, and keeps it.
SRWLOCK eventLock = SRWLOCK_INIT;

}  // namespace
}  // namespace textio::platform

// The handler that SetConsoleCtrlHandler installs, on the thread the system
// starts for the event. Named outside the namespace so that a test can
// deliver the events that cannot be produced from outside.
extern "C" BOOL WINAPI textioConsoleControl(DWORD type) {
  using namespace textio::platform;
  ConsoleEvent event;
  switch (type) {
    case CTRL_C_EVENT:
      event = kControlC;
      break;
    case CTRL_BREAK_EVENT:
      event = kControlBreak;
      break;
    case CTRL_CLOSE_EVENT:
      event = kWindowClose;
      break;
    default:
      return FALSE;  // left to the system
  }
  // The main line goes no further than it is: no record after the event, and
  // no normal end racing the report.
  AcquireSRWLockExclusive(&eventLock);
  if (mainThread != nullptr)
    SuspendThread(mainThread);
  eventHandler(event);
  // Only back here when a failure was already ending the run on the main
  // line: let it finish, and keep the system from ending the process first.
  if (mainThread != nullptr)
    ResumeThread(mainThread);
  ReleaseSRWLockExclusive(&eventLock);
  Sleep(INFINITE);
  return TRUE;
}

namespace textio::platform {
namespace {

struct FrameWalk {
  std::uintptr_t* address;
  std::uintptr_t* lookup;
  int capacity;
  int count;
  int skip;
};

_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* argument) {
  FrameWalk& walk = *static_cast<FrameWalk*>(argument);
  int beforeInstruction = 0;
  const std::uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (pc == 0)
    return _URC_END_OF_STACK;
  if (walk.skip > 0) {
    --walk.skip;
    return _URC_NO_REASON;
  }
  if (walk.count == walk.capacity)
    return _URC_END_OF_STACK;
  walk.address[walk.count] = pc;
  // A return address may already belong to the next line, or the next routine.
  walk.lookup[walk.count] = beforeInstruction ? pc : pc - 1;
  ++walk.count;
  return _URC_NO_REASON;
}

// Text in the ANSI code page, as the diagnostic is written: a character the
// code page cannot spell is "?", never a look-alike. False when the text did
// not fit or was not spelled exactly.
bool toAnsi(const wchar_t* text, char* out, int capacity) {
  const bool utf8 = GetACP() == CP_UTF8;  // takes neither the flag nor a default
  BOOL unspelled = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text, -1, out,
                                    capacity, utf8 ? nullptr : "?", utf8 ? nullptr : &unspelled);
  return n > 0 && !unspelled;
}

HMODULE moduleOf(std::uintptr_t address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(address), &module))
    return nullptr;
  return module;
}

// Module paths may be as long as the system's longest (a program installed
// deep down); not on the stack, which may be small; one caller at a time.
constexpr DWORD kLongestPath = 32768;
wchar_t modulePath[kLongestPath];
char moduleText[1024];
char executableText[3 * MAX_PATH];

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

void writeStandardError(const char* bytes, std::size_t length) {
  (void)writeWhole(StandardStream::Error, bytes, length);
}

void endProcess(int status) {
  // At once, from whichever thread: nothing is pending, and a main line
  // stopped by a console event must not be waited for.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

void installConsoleEvents(ConsoleEventHandler handler) {
  eventHandler = handler;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(textioConsoleControl, TRUE);
}

void holdEndingSignals() {
  AcquireSRWLockExclusive(&eventLock);
}

void releaseEndingSignals() {
  ReleaseSRWLockExclusive(&eventLock);
}

// Not inlined: the frame that the walk leaves out first is this one.
[[gnu::noinline]] int walkStack(std::uintptr_t* address, std::uintptr_t* lookup, int capacity,
                                int skip) {
  FrameWalk walk = {address, lookup, capacity, 0, skip + 1};
  _Unwind_Backtrace(collectFrame, &walk);
  return walk.count;
}

const char* moduleName(std::uintptr_t address) {
  const HMODULE module = moduleOf(address);
  if (module == nullptr)
    return nullptr;
  const DWORD n = GetModuleFileNameW(module, modulePath, kLongestPath);
  if (n == 0 || n >= kLongestPath)
    return nullptr;
  const wchar_t* name = modulePath;
  for (const wchar_t* c = modulePath; *c != L'\0'; ++c)
    if (*c == L'\\' || *c == L'/')
      name = c + 1;
  (void)toAnsi(name, moduleText, sizeof moduleText);  // an unspellable name keeps its "?"
  return moduleText[0] != '\0' ? moduleText : nullptr;
}

// The reader knows the executable's debug information alone: asked about an
// address of a system DLL it answers with a routine of the executable.
bool debugInformationCovers(std::uintptr_t address) {
  return moduleOf(address) == GetModuleHandleA(nullptr);
}

// The reader opens the file by a name in the ANSI code page: a folder outside
// it, or a path longer than such names may be, is reached by its short name.
const char* executablePath() {
  DWORD n = GetModuleFileNameW(nullptr, modulePath, kLongestPath);
  if (n == 0 || n >= kLongestPath)
    return nullptr;
  if (n < MAX_PATH && toAnsi(modulePath, executableText, sizeof executableText))
    return executableText;
  n = GetShortPathNameW(modulePath, modulePath, kLongestPath);
  if (n == 0 || n >= kLongestPath || !toAnsi(modulePath, executableText, sizeof executableText))
    return nullptr;
  return executableText;
}

}  // namespace textio::platform

namespace textio {

// Standard output carries UTF-8 (the companion's table, as on every system),
// standard error the diagnostics in the ANSI code page. Redirected, the
// bytes go as they are.
bool writeWhole(StandardStream stream, const char* bytes, std::size_t length) {
  const bool output = stream == StandardStream::Output;
  const HANDLE out = GetStdHandle(output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode))
    return platform::writeConsole(out, output ? CP_UTF8 : GetACP(), platform::consoleText[output],
                                  bytes, length);
  while (length > 0) {
    DWORD n = 0;
    const DWORD piece = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
    if (!WriteFile(out, bytes, piece, &n, nullptr) || n == 0)
      return false;
    bytes += n;
    length -= n;
  }
  return true;
}

}  // namespace textio
