// Provisional: the failure layer is being completed.
#include "textio/failure.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "textio/stack_trace.h"
#include "textio/units.h"

namespace textio {
namespace {

// The messages are printf formats: the file entries take an int and then a string, the order in
// which reportFailure passes unit and path.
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

}  // namespace

// Gives a pointer into the static table, valid for the whole run, or null for a number not listed.
const RunFailure* findFailure(int number) {
  for (const RunFailure& f : kCatalogue)
    if (f.number == number) return &f;
  return nullptr;
}

void reportFailure(int number, int unit) {
  const RunFailure* f = findFailure(number);
  char text[8192];
  // n is where the next piece starts, over the terminating null: for 29 the head "textio: severe
  // (29): " makes it 21.
  int n = std::snprintf(text, sizeof text, "textio: %s (%d): ", f->severity, number);
  const char* path = unitPath(unit);
  n += std::snprintf(text + n, sizeof text - n, f->message, unit, path ? path : "");
  text[n++] = '\n';
  std::size_t len = appendStackTrace(text, n, sizeof text);
  (void)!write(2, text, len);
  // _Exit runs no atexit handlers or static destructors, so the units have to be closed explicitly
  // before it.
  closeUnits();
  std::_Exit(number);
}

// The line shows 200 whichever event came; only the exit status differs, so window-CLOSE prints
// 200 and ends with 2.
void reportConsoleEvent(const char* eventName, int exitStatus) {
  char text[8192];
  int n = std::snprintf(text, sizeof text, "textio: error (200): program aborting due to %s event\n",
                        eventName);
  std::size_t len = appendStackTrace(text, n, sizeof text);
  (void)!write(2, text, len);
  closeUnits();
  std::_Exit(exitStatus);
}

}  // namespace textio
