#include <windows.h>

#include <cstring>

#include "textio/failures/platform.h"
#include "textio/failures/standard_streams.h"

namespace textio::failures_platform {
namespace {

ConsoleEventHandler eventHandler = nullptr;
HANDLE mainThread = nullptr;
// Held by the main line across a step that must not be split; the handler
// takes it before it stops the main line, and keeps it.
SRWLOCK eventLock = SRWLOCK_INIT;

constexpr DWORD kTypeOf[] = {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT};  // by ConsoleEvent

// The handler that SetConsoleCtrlHandler installs, on the thread the system
// starts for the event.
volatile LONG interruptsLeft = 0;

BOOL WINAPI onConsoleControl(DWORD type) {
  // The command that the pause runs has the console's Ctrl-C for itself.
  if (interruptsLeft != 0 && (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT))
    return TRUE;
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

void installEndingSignalCleanup(void (*)()) {}

void leaveInterrupts(bool left) {
  InterlockedExchange(&interruptsLeft, left ? 1 : 0);
}

void installConsoleEvents(ConsoleEventHandler handler) {
  eventHandler = handler;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

void deliverConsoleEvent(ConsoleEvent event) {
  onConsoleControl(kTypeOf[event]);
}

void holdEndingSignals() {
  AcquireSRWLockExclusive(&eventLock);
}

void releaseEndingSignals() {
  ReleaseSRWLockExclusive(&eventLock);
}

bool framesCanBeWalked() {
  return true;
}

const char* moduleFile(std::uintptr_t address) {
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

}  // namespace textio::failures_platform
