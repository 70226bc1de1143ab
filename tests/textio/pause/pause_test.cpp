// The pause and the console events, on a test-only program that reaches the
// pause as the run does: it writes one record, pauses, writes another, ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/child_run.h"

namespace {

using test_support::ChildOutcome;
using test_support::ChildPlan;
using test_support::Input;
using test_support::runProgram;
using test_support::splitLines;
using test_support::targetCommand;
using test_support::TempFolder;

const std::string kProbe = PAUSE_PROBE_EXE;
const std::string kMessage = "too many iterations in jacobi\n";
using test_support::kHeader;

TEST(Pause, ReplyIsOneWholeLine) {
  const std::string longLine(5000, 'w');
  const std::string tooLong(200 * 1024, 'x');
  const struct {
    const char* what;
    Input mode;
    std::string input;
    std::string out;
  } cases[] = {
      {"empty line", Input::Text, "\n", kMessage},
      {"empty line of a CR LF file", Input::Text, "\r\n", kMessage},
      {"command, then an empty line", Input::Text, "echo ran\n\n", kMessage + "ran\n" + kMessage},
      {"two commands", Input::Text, "echo a\necho b\n\n",
       kMessage + "a\n" + kMessage + "b\n" + kMessage},
      {"end of input", Input::Text, "", kMessage},
      {"no standard input", Input::Closed, "", kMessage},
      {"last line without LF", Input::Text, "echo tail", kMessage + "tail\n" + kMessage},
      {"end of input after a command", Input::Text, "echo once\n", kMessage + "once\n" + kMessage},
      {"a long line is one command", Input::Text, "echo " + longLine + "\n\n",
       kMessage + longLine + "\n" + kMessage},
      {"a line too long for the shell is dropped whole", Input::Text, "echo " + tooLong + "\n\n",
       kMessage + kMessage},
      {"the command reads what follows its line", Input::Text, "read v; echo \"got $v\"\nhello\n\n",
       kMessage + "got hello\n" + kMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ChildPlan plan;
    plan.inputMode = c.mode;
    plan.input = c.input;
    const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path(), plan);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder.read("RESULTS.DAT"), "before the pause\r\nafter the pause\r\n");
  }
}

TEST(ConsoleEvents, EventAtThePauseEndsTheRunWithItsDiagnostic) {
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
    plan.trigger = kMessage;
    plan.signals = {c.signal};
    const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path(), plan);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.termSignal, 0);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, kMessage);
    EXPECT_EQ(run.errWrites, 1);
    const auto lines = splitLines(run.err);
    ASSERT_GE(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0],
              std::string("textio: error (200): program aborting due to ") + c.name + " event");
    EXPECT_EQ(lines[1], kHeader);
    EXPECT_EQ(folder.read("RESULTS.DAT"), "before the pause\r\n");
  }
}

TEST(ConsoleEvents, SignalIgnoredWhenTheRunBeganStaysIgnored) {
  // As under nohup. Both signals are pending at once and the lower-numbered
  // SIGHUP would be taken first, were it watched.
  TempFolder folder;
  ChildPlan plan;
  plan.inputMode = Input::KeptOpen;
  plan.ignored = {SIGHUP};
  plan.trigger = kMessage;
  plan.signals = {SIGHUP, SIGINT};
  const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path(), plan);
  EXPECT_EQ(run.exitStatus, 200);
  EXPECT_EQ(splitLines(run.err).at(0),
            "textio: error (200): program aborting due to control-C event");
}

}  // namespace
