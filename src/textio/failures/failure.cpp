#include "textio/failures/failure.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "textio/failures/stack_trace.h"
#include "textio/failures/text_buffer.h"

namespace textio {
namespace {

// Set by the unit layer when it opens its first unit.
UnitHooks unitHooks = {nullptr, nullptr};

void closeAllUnits() {
  if (unitHooks.closeAll != nullptr)
    unitHooks.closeAll();
}

constexpr char kDiagnosticTag[] = "textio";

constexpr RunFailure kCatalogue[] = {
    {9, "severe", "permission to access file denied, unit %d, file %s"},
    {24, "severe", "end-of-file during read, unit %d, file %s"},
    {29, "severe", "file not found, unit %d, file %s"},
    {30, "severe", "open failure, unit %d, file %s"},
    {38, "severe", "error during write, unit %d, file %s"},
    {39, "severe", "error during read, unit %d, file %s"},
    {42, "severe", "no such device, unit %d, file %s"},
    {43, "severe", "file name specification error, unit %d, file %s"},
    {47, "severe", "write to READONLY file, unit %d, file %s"},
    {59, "severe", "list-directed I/O syntax error, unit %d, file %s"},
    {64, "severe", "input conversion error, unit %d, file %s"},
    {200, "error", "program aborting due to %s event"},
};

// A number outside the catalogue is a programming error; it is still
// reported in the usual form rather than lost.
constexpr RunFailure kUnlisted = {0, "severe", "run-time failure, unit %d, file %s"};

// The diagnostic line and the whole stack trace are composed here. Static,
// not on the stack: a run started with a small stack limit must still get its
// diagnostic. Only the one thread that claims the end of the run uses it.
constexpr std::size_t kDiagnosticCapacity = 64 * 1024;
char diagnostic[kDiagnosticCapacity];

std::atomic_flag ending = ATOMIC_FLAG_INIT;

// Only the first failure of a run is reported. A second thread that fails
// meanwhile waits here for the first to end the process. (A console event
// that stops a failure on its way out does not come here: its handler sees
// runIsEnding() and lets the failure finish.)
void claimTheEnd() {
  if (ending.test_and_set()) {
    for (;;)
      pause();
  }
}

// Tag, severity and number: "textio: severe (29): ".
void putHead(TextBuffer& text, const char* severity, int number) {
  text.put(kDiagnosticTag);
  text.put(": ");
  text.put(severity);
  text.put(" (");
  text.putDecimal(number);
  text.put("): ");
}

// The message text with %d the unit number and %s `name`.
void putMessage(TextBuffer& text, const char* message, int unit, const char* name) {
  for (const char* c = message; *c != '\0'; ++c) {
    if (c[0] == '%' && c[1] == 'd') {
      text.putDecimal(unit);
      ++c;
    } else if (c[0] == '%' && c[1] == 's') {
      text.put(name);
      ++c;
    } else {
      text.put(*c);
    }
  }
}

// Writes the diagnostic to standard error in one piece (more calls only if
// the system takes less than all of it), closes the units and ends.
[[noreturn]] void endRun(const char* bytes, std::size_t length, int status) {
  // A standard error that nobody reads any more must not turn the exit
  // status into a death by SIGPIPE.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  while (length > 0) {
    const ssize_t n = write(STDERR_FILENO, bytes, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  closeAllUnits();
  _exit(status);
}

}  // namespace

#ifdef TEXTIO_FUZZ_SEAM
namespace {
RunEndHook runEndHook = nullptr;
}  // namespace

void setRunEndHook(RunEndHook hook) {
  runEndHook = hook;
}

void endThroughHook(int status) {
  closeAllUnits();
  ending.clear();
  if (runEndHook == nullptr)
    _exit(status);
  runEndHook(status);
  _exit(status);  // a hook that returns still ends the run
}
#endif

void setUnitHooks(const UnitHooks& hooks) {
  unitHooks = hooks;
}

bool runIsEnding() {
  return ending.test();
}

const RunFailure* findFailure(int number) {
  for (const RunFailure& f : kCatalogue)
    if (f.number == number)
      return &f;
  return nullptr;
}

void reportFailure(int number, int unit) {
#ifdef TEXTIO_FUZZ_SEAM
  endThroughHook(number);
#endif
  claimTheEnd();
  const RunFailure* failure = findFailure(number);
  if (failure == nullptr)
    failure = &kUnlisted;
  const char* path = unitHooks.pathOf != nullptr ? unitHooks.pathOf(unit) : nullptr;

  TextBuffer text(diagnostic, sizeof diagnostic - 1);
  putHead(text, failure->severity, number);
  putMessage(text, failure->message, unit, path != nullptr ? path : "Unknown");
  text.put('\n');
  const std::size_t length = appendStackTrace(diagnostic, text.size(), sizeof diagnostic);
  endRun(diagnostic, length, number);
}

void reportConsoleEvent(const char* eventName, int exitStatus) {
#ifdef TEXTIO_FUZZ_SEAM
  endThroughHook(exitStatus);
#endif
  claimTheEnd();
  const RunFailure* failure = findFailure(kConsoleEvent);

  TextBuffer text(diagnostic, sizeof diagnostic - 1);
  putHead(text, failure->severity, kConsoleEvent);
  putMessage(text, failure->message, 0, eventName);
  text.put('\n');
  const std::size_t length = appendStackTrace(diagnostic, text.size(), sizeof diagnostic);
  endRun(diagnostic, length, exitStatus);
}

}  // namespace textio
