#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "textio/failures/platform.h"
#include "textio/failures/standard_streams.h"

namespace textio::failures_platform {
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

// The executable's own file, for the frames of the main program.
const char* executableFile() {
  static char path[4096];  // not on the stack, which may be small; one caller at a time
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0)
    return program_invocation_short_name;
  path[n] = '\0';
  return path;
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

namespace {

void (*endingCleanup)() = nullptr;

void onEndingSignal(int signal) {
  endingCleanup();
  // Ended as the signal's default would have: the status tells what came.
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

void installEndingSignalCleanup(void (*cleanup)()) {
  endingCleanup = cleanup;
  struct sigaction action = {};
  action.sa_handler = onEndingSignal;
  sigfillset(&action.sa_mask);
  auto install = [&action](int signal) {
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
      sigaction(signal, &action, nullptr);
  };
  for (int signal : {SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR})
    install(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    install(signal);
}

void leaveInterrupts(bool) {}

void deliverConsoleEvent(ConsoleEvent event) {
  raise(kSignalOf[event]);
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

bool framesCanBeWalked() {
  return true;
}

const char* moduleFile(std::uintptr_t address) {
  ModuleSearch search = {address, nullptr};
  dl_iterate_phdr(matchModule, &search);
  if (search.name == nullptr)
    return nullptr;
  if (search.name[0] == '\0')
    return executableFile();
  return search.name;
}

bool debugInformationCovers(std::uintptr_t) {
  return true;  // it finds the shared objects of a dynamic run by itself
}

const char* executablePath() {
  return nullptr;
}

}  // namespace textio::failures_platform
