#include "textio/failures/console_events.h"

#include "textio/failures/failure.h"
#include "textio/failures/platform.h"

namespace textio {
namespace {

struct EventEnd {
  const char* name;
  int exitStatus;
};

// By failures_platform::ConsoleEvent. Ctrl-C is no success: it ends with the
// failure's own number.
constexpr EventEnd kEventEnds[] = {
    {"control-C", 200},
    {"control-BREAK", 1},
    {"window-CLOSE", 2},
};

bool started = false;

// Wherever the system delivers the event (the main line stopped where it
// was, or a thread of the system's own), everything it reaches is safe
// there: the diagnostic is composed in a static buffer and written with one
// system call, and the stack trace allocates nothing. A run already on its
// way out of a failure is left to finish.
void onConsoleEvent(failures_platform::ConsoleEvent event) {
  if (runIsEnding())
    return;
  reportConsoleEvent(kEventEnds[event].name, kEventEnds[event].exitStatus);
}

}  // namespace

void startConsoleEvents() {
  if (started)
    return;
  started = true;
  failures_platform::installConsoleEvents(onConsoleEvent);
  failures_platform::installEndingSignalCleanup(closeRegisteredUnits);
}

void leaveInterruptsToCommand(bool left) {
  failures_platform::leaveInterrupts(left);
}

void holdEndingSignals() {
  failures_platform::holdEndingSignals();
}

void releaseEndingSignals() {
  failures_platform::releaseEndingSignals();
}

}  // namespace textio
