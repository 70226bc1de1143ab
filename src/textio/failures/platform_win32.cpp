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
  const DWORD n = GetModuleFileNameA(module, modulePath, sizeof modulePath - 1);
  if (n == 0 || n >= sizeof modulePath - 1)
    return nullptr;
  modulePath[n] = '\0';
  const char* name = modulePath;
  for (const char* c = modulePath; *c != '\0'; ++c)
    if (*c == '\\' || *c == '/')
      name = c + 1;
  return name[0] != '\0' ? name : nullptr;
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

}  // namespace textio::platform

namespace textio {

bool writeWhole(StandardStream stream, const char* bytes, std::size_t length) {
  const HANDLE out =
      GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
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
