#include <link.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <unwind.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "textio/failures/platform.h"
#include "textio/failures/whole_write.h"

namespace textio::platform {
namespace {

constexpr int kSignalOf[] = {SIGINT, SIGQUIT, SIGHUP};  // by ConsoleEvent

ConsoleEventHandler eventHandler = nullptr;
sigset_t maskBeforeHold;

sigset_t consoleSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignalOf)
    sigaddset(&set, signal);
  return set;
}

// Runs on the main line wherever it was stopped, with the three signals
// blocked.
void onConsoleSignal(int signal) {
  for (int event = 0; event < 3; ++event)
    if (kSignalOf[event] == signal)
      eventHandler(static_cast<ConsoleEvent>(event));
}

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

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// The executable's own file name, for the frames of the main program.
const char* executableName() {
  static char path[4096];  // not on the stack, which may be small; one caller at a time
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  const char* found = program_invocation_short_name;
  if (n > 0) {
    path[n] = '\0';
    found = baseName(path);
  }
  return found != nullptr && found[0] != '\0' ? found : nullptr;
}

struct ModuleSearch {
  std::uintptr_t address;
  const char* name;  // "" for the main program
};

int matchModule(dl_phdr_info* info, std::size_t, void* argument) {
  ModuleSearch& search = *static_cast<ModuleSearch*>(argument);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD)
      continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (search.address >= start && search.address - start < segment.p_memsz) {
      search.name = info->dlpi_name != nullptr ? info->dlpi_name : "";
      return 1;
    }
  }
  return 0;
}

}  // namespace

void writeStandardError(const char* bytes, std::size_t length) {
  // A standard error that nobody reads any more must not turn the exit
  // status into a death by SIGPIPE.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe, nullptr);
  (void)writeWhole(StandardStream::Error, bytes, length);
}

void endProcess(int status) {
  _exit(status);
}

void installConsoleEvents(ConsoleEventHandler handler) {
  eventHandler = handler;
  struct sigaction action = {};
  action.sa_handler = onConsoleSignal;
  action.sa_mask = consoleSignals();
  for (int signal : kSignalOf) {
    // A signal ignored when the run began (nohup, a background job) stays so.
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
      continue;
    sigaction(signal, &action, nullptr);
  }
}

void holdEndingSignals() {
  // Every signal that can be held: those a fault of the run's own raises
  // cannot wait.
  sigset_t held;
  sigfillset(&held);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
    sigdelset(&held, fault);
  sigprocmask(SIG_BLOCK, &held, &maskBeforeHold);
}

void releaseEndingSignals() {
  sigprocmask(SIG_SETMASK, &maskBeforeHold, nullptr);
}

// Not inlined: the frame that the walk leaves out first is this one.
[[gnu::noinline]] int walkStack(std::uintptr_t* address, std::uintptr_t* lookup, int capacity,
                                int skip) {
  FrameWalk walk = {address, lookup, capacity, 0, skip + 1};
  _Unwind_Backtrace(collectFrame, &walk);
  return walk.count;
}

const char* moduleName(std::uintptr_t address) {
  ModuleSearch search = {address, nullptr};
  dl_iterate_phdr(matchModule, &search);
  if (search.name == nullptr)
    return nullptr;
  if (search.name[0] == '\0')
    return executableName();
  return baseName(search.name);
}

bool debugInformationCovers(std::uintptr_t) {
  return true;  // it finds the shared objects of a dynamic run by itself
}

const char* executablePath() {
  return nullptr;
}

}  // namespace textio::platform

namespace textio {

bool writeWhole(StandardStream stream, const char* bytes, std::size_t length) {
  const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd room = {fd, POLLOUT, 0};
      if (poll(&room, 1, -1) < 0 && errno != EINTR)
        return false;
      continue;
    }
    if (n <= 0)
      return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace textio
