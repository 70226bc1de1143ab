#include "textio/failures/failure.h"

#include <atomic>
#include <cstddef>

#include "textio/failures/platform.h"
#include "textio/failures/stack_trace.h"
#include "textio/failures/text_buffer.h"

namespace textio {
namespace {

// Set by the unit layer when it opens its first unit.
UnitHooks unitHooks = {nullptr, nullptr, nullptr};

constexpr char kDiagnosticTag[] = "textio";

constexpr RunFailure kCatalogue[] = {
    {kPermissionDenied, "severe", "permission to access file denied, unit %d, file %s"},
    {kEndOfFile, "severe", "end-of-file during read, unit %d, file %s"},
    {kFileNotFound, "severe", "file not found, unit %d, file %s"},
    {kOpenFailure, "severe", "open failure, unit %d, file %s"},
    {kWriteError, "severe", "error during write, unit %d, file %s"},
    {kReadError, "severe", "error during read, unit %d, file %s"},
    {kNoSuchDevice, "severe", "no such device, unit %d, file %s"},
    {kFileNameError, "severe", "file name specification error, unit %d, file %s"},
    {kWriteToReadOnly, "severe", "write to READONLY file, unit %d, file %s"},
    {kSyntaxError, "severe", "list-directed I/O syntax error, unit %d, file %s"},
    {kConversionError, "severe", "input conversion error, unit %d, file %s"},
    {kConsoleEvent, "error", "program aborting due to %s event"},
};

constexpr bool listed(int number) {
  for (const RunFailure& f : kCatalogue)
    if (f.number == number)
      return true;
  return false;
}

// Every number the layer and its callers raise is a FailureNumber, and each
// has its entry, so a failure always finds one.
static_assert(listed(kPermissionDenied) && listed(kEndOfFile) && listed(kFileNotFound) &&
              listed(kOpenFailure) && listed(kWriteError) && listed(kReadError) &&
              listed(kNoSuchDevice) && listed(kFileNameError) && listed(kWriteToReadOnly) &&
              listed(kSyntaxError) && listed(kConversionError) && listed(kConsoleEvent));

// The diagnostic line and the whole stack trace are composed here. Static,
// not on the stack: a run started with a small stack limit must still get its
// diagnostic. Only the end that claimTheEnd lets through uses it.
constexpr std::size_t kDiagnosticCapacity = 64 * 1024;
char diagnostic[kDiagnosticCapacity];

std::atomic_flag ending = ATOMIC_FLAG_INIT;
int endingStatus = 0;

// Only the first end of a run is reported. The run has one thread, so a
// second end can only come from inside the first, once its diagnostic is
// written (a unit that fails to close): it ends the process at once with the
// first one's status. A console event does not come here while a failure
// ends: its handler sees runIsEnding() and lets the failure finish.
void claimTheEnd(int status) {
  if (ending.test_and_set())
    failures_platform::endProcess(endingStatus);
  endingStatus = status;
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

ProcessEnd processEnd = nullptr;  // nullptr: _exit

// Writes the diagnostic to standard error in one piece (more calls only if
// the system takes less than all of it), closes the units and ends.
[[noreturn]] void endRun(const char* bytes, std::size_t length, int status) {
  if (unitHooks.errorIsRunFile == nullptr || !unitHooks.errorIsRunFile())
    failures_platform::writeStandardError(bytes, length);
  closeRegisteredUnits();
  endProcess(status);
}

}  // namespace

void setProcessEnd(ProcessEnd end) {
  processEnd = end;
}

void endProcess(int status) {
  if (processEnd != nullptr) {
    // The harness goes on with another run, which may end in its turn.
    ending.clear();
    processEnd(status);
  }
  failures_platform::endProcess(status);
}

void setUnitHooks(const UnitHooks& hooks) {
  unitHooks = hooks;
}

void closeRegisteredUnits() {
  if (unitHooks.closeAll != nullptr)
    unitHooks.closeAll();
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
  claimTheEnd(number);
  const RunFailure* failure = findFailure(number);
  const char* path = unitHooks.pathOf != nullptr ? unitHooks.pathOf(unit) : nullptr;

  TextBuffer text(diagnostic, sizeof diagnostic - 1);
  // A number outside the catalogue, which nothing raises, gets the head alone.
  putHead(text, failure != nullptr ? failure->severity : "severe", number);
  if (failure != nullptr)
    putMessage(text, failure->message, unit, path != nullptr ? path : "Unknown");
  text.put('\n');
  const std::size_t length = appendStackTrace(diagnostic, text.size(), sizeof diagnostic);
  endRun(diagnostic, length, number);
}

void reportConsoleEvent(const char* eventName, int exitStatus) {
  claimTheEnd(exitStatus);
  const RunFailure* failure = findFailure(kConsoleEvent);

  TextBuffer text(diagnostic, sizeof diagnostic - 1);
  putHead(text, failure->severity, kConsoleEvent);
  putMessage(text, failure->message, 0, eventName);
  text.put('\n');
  const std::size_t length = appendStackTrace(diagnostic, text.size(), sizeof diagnostic);
  endRun(diagnostic, length, exitStatus);
}

}  // namespace textio
