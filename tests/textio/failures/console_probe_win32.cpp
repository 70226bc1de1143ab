// The console events that wine cannot produce from outside (Ctrl-Break, the
// closing of the window), delivered to the installed handler from another
// thread as the system would deliver them: the program writes its first
// record, names the event on standard output, and waits. With
// "during-failure", a Ctrl-C comes while a failure closes the units, which
// then write "closed" on standard output.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "startup/fp_mode.h"
#include "startup/surroundings.h"
#include "textio/failures/console_events.h"
#include "textio/failures/failure.h"
#include "textio/failures/platform.h"
#include "textio/failures/standard_streams.h"
#include "textio/units/units.h"

namespace events = textio::failures_platform;

namespace {

std::atomic<bool> eventSent{false};

void closeWhileAnEventComes() {
  std::thread system([] {
    eventSent = true;
    events::deliverConsoleEvent(events::kControlC);
  });
  system.detach();
  while (!eventSent)
    Sleep(1);
  Sleep(200);
  const char closed[] = "closed\n";
  (void)textio::writeWhole(textio::StandardStream::Output, closed, sizeof closed - 1);
}

}  // namespace

int main(int argc, char** argv) {
  startup::prepareSurroundings();
  startup::setFloatingPointMode();
  textio::startConsoleEvents();
  textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);
  const char first[] = "before the event";
  textio::appendRecord(textio::kReportUnit, first, std::strlen(first));
  if (argc > 1 && std::strcmp(argv[1], "during-failure") == 0) {
    textio::setUnitHooks(
        {[](int) -> const char* { return "DATOS.DAT"; }, closeWhileAnEventComes, nullptr});
    textio::reportFailure(textio::kFileNotFound, textio::kInputUnit);
  }
  const events::ConsoleEvent event =
      argc > 1 && std::strcmp(argv[1], "close") == 0   ? events::kWindowClose
      : argc > 1 && std::strcmp(argv[1], "break") == 0 ? events::kControlBreak
                                                       : events::kControlC;
  std::thread delivery([event] { events::deliverConsoleEvent(event); });
  delivery.detach();
  // The main line goes on writing until the handler stops it.
  for (;;) {
    const char more[] = "after the event";
    textio::appendRecord(textio::kReportUnit, more, std::strlen(more));
    Sleep(1);
  }
}
