// The run's way to the pause, without the solver that makes it pause: a
// record before the pause and one after it show what the pause leaves. With
// "twice", it pauses twice in a row.
#include <cstring>

#include "startup/fp_mode.h"
#include "startup/surroundings.h"
#include "textio/failures/console_events.h"
#include "textio/pause/pause.h"
#include "textio/units/units.h"

int main(int argc, char** argv) {
  startup::prepareSurroundings();
  startup::setFloatingPointMode();
  textio::startConsoleEvents();
  textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);
  const char before[] = "before the pause";
  textio::appendRecord(textio::kReportUnit, before, std::strlen(before));
  textio::pauseWithMessage("too many iterations in jacobi");
  if (argc > 1 && std::strcmp(argv[1], "twice") == 0)
    textio::pauseWithMessage("too many iterations in jacobi");
  const char after[] = "after the pause";
  textio::appendRecord(textio::kReportUnit, after, std::strlen(after));
  textio::finishRun();
}
