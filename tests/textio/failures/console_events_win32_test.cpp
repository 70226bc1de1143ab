// The console events on Windows: each ends the run with failure 200, its
// name and its exit status, the diagnostic on standard error alone, and the
// report holding whole records only.
#include <gtest/gtest.h>

#include <string>

#include "support/child_run.h"

namespace {

using test_support::ChildOutcome;
using test_support::kHeader;
using test_support::runProgram;
using test_support::splitLines;
using test_support::splitRecords;
using test_support::targetCommand;
using test_support::TempFolder;

TEST(ConsoleEvents, EachEndsTheRunWithItsNameAndStatus) {
  const struct {
    const char* argument;
    const char* name;
    int exitStatus;
  } cases[] = {
      {"control-c", "control-C", 200},
      {"break", "control-BREAK", 1},
      {"close", "window-CLOSE", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    std::vector<std::string> command = targetCommand(CONSOLE_PROBE_EXE);
    command.push_back(c.argument);
    const ChildOutcome run = runProgram(command, folder.path());
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_EQ(run.out, "");
    const auto lines = splitLines(run.err);
    ASSERT_GE(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0],
              std::string("textio: error (200): program aborting due to ") + c.name + " event");
    EXPECT_EQ(lines[1], kHeader);
    // The handler's own thread: its frames, then the system's.
    EXPECT_NE(run.err.find("onConsoleControl"), std::string::npos) << run.err;
    const std::string report = folder.read("RESULTS.DAT");
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    const auto records = splitRecords(report);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0], "before the event");
    for (std::size_t i = 1; i < records.size(); ++i)
      EXPECT_EQ(records[i], "after the event");
  }
}

// An event while a failure ends the run lets the failure finish: its
// diagnostic alone, its status, and the units closed.
TEST(ConsoleEvents, EventDuringAFailureLetsItFinish) {
  TempFolder folder;
  std::vector<std::string> command = targetCommand(CONSOLE_PROBE_EXE);
  command.push_back("during-failure");
  test_support::ChildPlan plan;
  plan.timeoutSeconds = 20;
  const ChildOutcome run = runProgram(command, folder.path(), plan);
  EXPECT_FALSE(run.timedOut) << "the main line was left stopped";
  EXPECT_EQ(run.exitStatus, 29) << run.err;
  EXPECT_EQ(run.out, "closed\n") << "the event cut the failure's end short";
  const auto lines = splitLines(run.err);
  ASSERT_GE(lines.size(), 2u) << run.err;
  EXPECT_EQ(lines[0], "textio: severe (29): file not found, unit 1, file DATOS.DAT");
  EXPECT_EQ(lines[1], kHeader);
  EXPECT_EQ(run.err.find("textio:", 1), std::string::npos) << "two diagnostics";
}

}  // namespace
