#include "textio/failures/console_events.h"

#include <signal.h>

#include <initializer_list>

#include "textio/failures/failure.h"

namespace textio {
namespace {

struct ConsoleEvent {
  int signal;
  const char* name;
  int exitStatus;
};

// Ctrl-C is no success: it ends with the failure's own number.
constexpr ConsoleEvent kEvents[] = {
    {SIGINT, "control-C", 200},
    {SIGQUIT, "control-BREAK", 1},
    {SIGHUP, "window-CLOSE", 2},
};

bool started = false;
sigset_t maskBeforeHold;

sigset_t consoleSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const ConsoleEvent& event : kEvents)
    sigaddset(&set, event.signal);
  return set;
}

// Runs on the main line wherever it was stopped, with the three signals
// blocked. Everything it reaches is safe there: the diagnostic is composed in
// a static buffer and written with write(2), and the stack trace allocates
// nothing. A run already on its way out of a failure is left to finish.
void onConsoleEvent(int signal) {
  if (runIsEnding())
    return;
  for (const ConsoleEvent& event : kEvents)
    if (event.signal == signal)
      reportConsoleEvent(event.name, event.exitStatus);
}

}  // namespace

void startConsoleEvents() {
  if (started)
    return;
  started = true;
  struct sigaction action = {};
  action.sa_handler = onConsoleEvent;
  action.sa_mask = consoleSignals();
  for (const ConsoleEvent& event : kEvents) {
    // A signal ignored when the run began (nohup, a background job) stays so.
    struct sigaction current;
    if (sigaction(event.signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
      continue;
    sigaction(event.signal, &action, nullptr);
  }
}

// Every signal that can be held and would end the run, or stop it, from
// outside: all but those a fault of the run's own raises, which cannot wait.
sigset_t endingSignals() {
  sigset_t set;
  sigfillset(&set);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
    sigdelset(&set, fault);
  return set;
}

void holdEndingSignals() {
  const sigset_t held = endingSignals();
  sigprocmask(SIG_BLOCK, &held, &maskBeforeHold);
}

void releaseEndingSignals() {
  sigprocmask(SIG_SETMASK, &maskBeforeHold, nullptr);
}

}  // namespace textio
