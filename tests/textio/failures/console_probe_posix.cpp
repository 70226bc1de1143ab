// Waits for a console event the way the run waits at the pause: one record
// written, then standard input read to its end, another record, the end.
#include <unistd.h>

#include <cstring>

#include "startup/fp_mode.h"
#include "startup/surroundings.h"
#include "textio/failures/console_events.h"
#include "textio/failures/standard_streams.h"
#include "textio/units/units.h"

int main() {
  startup::prepareSurroundings();
  startup::setFloatingPointMode();
  textio::startConsoleEvents();
  textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);
  const char before[] = "before the event";
  textio::appendRecord(textio::kReportUnit, before, std::strlen(before));
  const char waiting[] = "waiting\n";
  (void)textio::writeWhole(textio::StandardStream::Output, waiting, sizeof waiting - 1);
  char buffer[256];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  const char after[] = "after the input";
  textio::appendRecord(textio::kReportUnit, after, std::strlen(after));
  textio::finishRun();
}
