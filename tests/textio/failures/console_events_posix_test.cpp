// The console events, on a test-only program that waits for them as the run
// waits at the pause: it writes one record, then reads standard input to its
// end, writes another record and ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/child_run.h"

namespace {

using test_support::ChildOutcome;
using test_support::ChildPlan;
using test_support::Input;
using test_support::kHeader;
using test_support::runProgram;
using test_support::splitLines;
using test_support::targetCommand;
using test_support::TempFolder;

const std::string kProbe = CONSOLE_PROBE_EXE;
const std::string kWaiting = "waiting\n";

TEST(ConsoleEvents, EventEndsTheRunWithItsDiagnostic) {
  const struct {
    int signal;
    const char* name;
    int status;
  } cases[] = {
      {SIGINT, "control-C", 200},
      {SIGQUIT, "control-BREAK", 1},
      {SIGHUP, "window-CLOSE", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    ChildPlan plan;
    plan.inputMode = Input::KeptOpen;
    plan.trigger = kWaiting;
    plan.signals = {c.signal};
    const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path(), plan);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.termSignal, 0);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, kWaiting);
    EXPECT_EQ(run.errWrites, 1);
    const auto lines = splitLines(run.err);
    ASSERT_GE(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0],
              std::string("textio: error (200): program aborting due to ") + c.name + " event");
    EXPECT_EQ(lines[1], kHeader);
    EXPECT_EQ(folder.read("RESULTS.DAT"), "before the event\r\n");
  }
}

TEST(ConsoleEvents, SignalIgnoredWhenTheRunBeganStaysIgnored) {
  // As under nohup. Both signals are pending at once and the lower-numbered
  // SIGHUP would be taken first, were it watched.
  TempFolder folder;
  ChildPlan plan;
  plan.inputMode = Input::KeptOpen;
  plan.ignored = {SIGHUP};
  plan.trigger = kWaiting;
  plan.signals = {SIGHUP, SIGINT};
  const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path(), plan);
  EXPECT_EQ(run.exitStatus, 200);
  EXPECT_EQ(splitLines(run.err).at(0),
            "textio: error (200): program aborting due to control-C event");
}

TEST(ConsoleEvents, NoEventRunEndsNormally) {
  TempFolder folder;
  const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("RESULTS.DAT"), "before the event\r\nafter the input\r\n");
}

}  // namespace
