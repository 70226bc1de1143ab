// The pause, on a test-only program that reaches it as the run does: it
// writes one record, pauses, writes another, ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(Pause, ReplyIsOneWholeLine) {
  const std::string longLine(5000, 'w');
  const std::string tooLong(200 * 1024, 'x');
  // One argument of the shell holds 131,071 characters and its zero: the
  // longest line that runs, LF included, and one more.
  const std::string longest(131071 - std::string("echo \n").size(), 'y');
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
      {"so is a last line without LF", Input::Text, "echo " + tooLong, kMessage + kMessage},
      {"the line after it is the next reply", Input::Text, "echo " + tooLong + "\necho after\n\n",
       kMessage + kMessage + "after\n" + kMessage},
      {"the longest line the shell takes runs", Input::Text, "echo " + longest + "\n\n",
       kMessage + longest + "\n" + kMessage},
      {"one character more is dropped", Input::Text, "echo " + longest + "y\n\n",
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

// The LF of an empty CR LF reply is part of it, not the next pause's reply.
TEST(Pause, TheLfOfAnEmptyCrLfReplyIsPartOfIt) {
  TempFolder folder;
  ChildPlan plan;
  plan.input = "\r\necho second\n\n";
  std::vector<std::string> command = targetCommand(kProbe);
  command.push_back("twice");
  const ChildOutcome run = runProgram(command, folder.path(), plan);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, kMessage + kMessage + "second\n" + kMessage);
}

}  // namespace
