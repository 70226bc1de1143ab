// The pause on Windows, on the test-only program that reaches it as the run
// does: the reply's line end never reaches cmd.exe, and a reply longer than
// cmd.exe takes is not run.
#include <gtest/gtest.h>

#include <string>

#include "support/child_run.h"

namespace {

using test_support::ChildOutcome;
using test_support::ChildPlan;
using test_support::Input;
using test_support::runProgram;
using test_support::targetCommand;
using test_support::TempFolder;

const std::string kProbe = PAUSE_PROBE_EXE;
const std::string kMessage = "too many iterations in jacobi\n";

TEST(Pause, RepliesGoToCmdWithoutTheirLineEnd) {
  const std::string longLine = "echo " + std::string(4000, 'w');
  const std::string tooLong = "echo " + std::string(8192 - 5, 'x');
  const struct {
    const char* what;
    Input mode;
    std::string input;
    std::string out;
  } cases[] = {
      {"empty line", Input::Text, "\n", kMessage},
      {"empty line of a CR LF file", Input::Text, "\r\n", kMessage},
      {"command, then an empty line", Input::Text, "echo ran\n\n", kMessage + "ran\r\n" + kMessage},
      // With its CR, echo would write one more; with its LF, cd would fail.
      {"command with CR LF", Input::Text, "echo ran\r\n\r\n", kMessage + "ran\r\n" + kMessage},
      {"cd and a command after it", Input::Text, "cd ..\necho after\n\n",
       kMessage + kMessage + "after\r\n" + kMessage},
      {"end of input", Input::Text, "", kMessage},
      {"no standard input", Input::Closed, "", kMessage},
      {"last line without a line end", Input::Text, "echo tail", kMessage + "tail\r\n" + kMessage},
      {"4,005 characters: run whole", Input::Text, longLine + "\n\n",
       kMessage + std::string(4000, 'w') + "\r\n" + kMessage},
      {"8,192 characters: not run", Input::Text, tooLong + "\n\n", kMessage + kMessage},
      {"8,192 characters without a line end: not run", Input::Text, tooLong, kMessage + kMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ChildPlan plan;
    plan.inputMode = c.mode;
    plan.input = c.input;
    const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path(), plan);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder.read("RESULTS.DAT"), "before the pause\r\nafter the pause\r\n");
  }
}

// The longest line cmd.exe takes, 8,191 characters, runs whole (wine's cmd
// warns on standard error that it may have cut it, and does not).
TEST(Pause, TheLongestLineCmdTakesRuns) {
  const std::string longest = "echo " + std::string(8191 - 5, 'x');
  TempFolder folder;
  ChildPlan plan;
  plan.input = longest + "\n\n";
  const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path(), plan);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, kMessage + std::string(8191 - 5, 'x') + "\r\n" + kMessage);
}

}  // namespace
