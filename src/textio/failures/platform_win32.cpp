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

HMODULE moduleOf(std::uintptr_t address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(address), &module))
    return nullptr;
  return module;
}

char modulePath[MAX_PATH + 1];  // not on the stack, which may be small; one caller at a time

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

const char* moduleFile(std::uintptr_t address) {
  const HMODULE module = moduleOf(address);
  if (module == nullptr)
    return nullptr;
  const DWORD n = GetModuleFileNameA(module, modulePath, sizeof modulePath - 1);
  if (n == 0 || n >= sizeof modulePath - 1)
    return nullptr;
  modulePath[n] = '\0';
  return modulePath;
}

// The reader knows the executable's debug information alone: asked about an
// address of a system DLL it answers with a routine of the executable.
bool debugInformationCovers(std::uintptr_t address) {
  return moduleOf(address) == GetModuleHandleA(nullptr);
}

const char* executablePath() {
  static char path[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path - 1);
  if (n == 0 || n >= sizeof path - 1)
    return nullptr;
  path[n] = '\0';
  return path;
}

}  // namespace textio::failures_platform
