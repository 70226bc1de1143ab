#include "textio/console_events.h"

#include <pthread.h>
#include <signal.h>

#include "textio/failure.h"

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

sigset_t watched;
bool started = false;

void* waitForEvents(void*) {
  for (;;) {
    int signal = 0;
    if (sigwait(&watched, &signal) != 0)
      continue;
    for (const ConsoleEvent& event : kEvents)
      if (event.signal == signal)
        reportConsoleEvent(event.name, event.exitStatus);
  }
}

}  // namespace

void startConsoleEvents() {
  if (started)
    return;
  started = true;
  sigemptyset(&watched);
  int count = 0;
  for (const ConsoleEvent& event : kEvents) {
    // A signal ignored when the run began (nohup, a background job) stays so.
    struct sigaction current;
    if (sigaction(event.signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
      continue;
    sigaddset(&watched, event.signal);
    ++count;
  }
  if (count == 0 || pthread_sigmask(SIG_BLOCK, &watched, nullptr) != 0)
    return;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, waitForEvents, nullptr) != 0) {
    // No thread to report them: the signals keep their default effect.
    pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
  }
  pthread_attr_destroy(&attributes);
}

}  // namespace textio
