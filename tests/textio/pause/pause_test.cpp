// The pause, on a test-only program that reaches it as the run does: it
// writes one record, pauses, writes another, ends. Each reply goes to the
// system's command interpreter without its line end (POSIX: sh; Windows:
// cmd.exe, whose echo ends its line in CR LF), and a reply longer than the
// interpreter takes is not run. A row gives each system's standard input and
// what the run prints; a system without it has none.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/child_run.h"

namespace {

using test_support::ChildOutcome;
using test_support::ChildPlan;
using test_support::Input;
using test_support::kSystem;
using test_support::runProgram;
using test_support::System;
using test_support::targetCommand;
using test_support::TempFolder;

const std::string kProbe = PAUSE_PROBE_EXE;
const std::string kMessage = "too many iterations in jacobi\n";

struct Exchange {
  std::string input;
  std::string out;
};

TEST(Pause, ReplyIsOneWholeLine) {
  const std::string longLine(5000, 'w');
  const std::string tooLong(200 * 1024, 'x');
  // One argument of the shell holds 131,071 characters and its zero: the
  // longest line that runs, LF included, and one more.
  const std::string longest(131071 - std::string("echo \n").size(), 'y');
  const std::string cmdLine(4000, 'w');
  const std::string cmdTooLong(8192 - 5, 'x');
  const struct {
    const char* what;
    Input mode;
    std::optional<Exchange> posix;
    std::optional<Exchange> win32;
  } cases[] = {
      {"empty line", Input::Text, Exchange{"\n", kMessage}, Exchange{"\n", kMessage}},
      {"empty line of a CR LF file", Input::Text, Exchange{"\r\n", kMessage},
       Exchange{"\r\n", kMessage}},
      {"command, then an empty line", Input::Text,
       Exchange{"echo ran\n\n", kMessage + "ran\n" + kMessage},
       Exchange{"echo ran\n\n", kMessage + "ran\r\n" + kMessage}},
      // With its CR, echo would write one more; with its LF, cd would fail.
      {"command with CR LF", Input::Text, std::nullopt,
       Exchange{"echo ran\r\n\r\n", kMessage + "ran\r\n" + kMessage}},
      {"cd and a command after it", Input::Text, std::nullopt,
       Exchange{"cd ..\necho after\n\n", kMessage + kMessage + "after\r\n" + kMessage}},
      {"two commands", Input::Text,
       Exchange{"echo a\necho b\n\n", kMessage + "a\n" + kMessage + "b\n" + kMessage},
       Exchange{"echo a\necho b\n\n", kMessage + "a\r\n" + kMessage + "b\r\n" + kMessage}},
      {"end of input", Input::Text, Exchange{"", kMessage}, Exchange{"", kMessage}},
      {"no standard input", Input::Closed, Exchange{"", kMessage}, Exchange{"", kMessage}},
      {"last line without a line end", Input::Text,
       Exchange{"echo tail", kMessage + "tail\n" + kMessage},
       Exchange{"echo tail", kMessage + "tail\r\n" + kMessage}},
      {"end of input after a command", Input::Text,
       Exchange{"echo once\n", kMessage + "once\n" + kMessage},
       Exchange{"echo once\n", kMessage + "once\r\n" + kMessage}},
      {"a long line is one command", Input::Text,
       Exchange{"echo " + longLine + "\n\n", kMessage + longLine + "\n" + kMessage},
       Exchange{"echo " + cmdLine + "\n\n", kMessage + cmdLine + "\r\n" + kMessage}},
      {"a line too long for the interpreter is dropped whole", Input::Text,
       Exchange{"echo " + tooLong + "\n\n", kMessage + kMessage},
       Exchange{"echo " + cmdTooLong + "\n\n", kMessage + kMessage}},
      {"so is a last line without a line end", Input::Text,
       Exchange{"echo " + tooLong, kMessage + kMessage},
       Exchange{"echo " + cmdTooLong, kMessage + kMessage}},
      {"the line after it is the next reply", Input::Text,
       Exchange{"echo " + tooLong + "\necho after\n\n", kMessage + kMessage + "after\n" + kMessage},
       Exchange{"echo " + cmdTooLong + "\necho after\n\n",
                kMessage + kMessage + "after\r\n" + kMessage}},
      {"the longest line the shell takes runs", Input::Text,
       Exchange{"echo " + longest + "\n\n", kMessage + longest + "\n" + kMessage}, std::nullopt},
      {"one character more is dropped", Input::Text,
       Exchange{"echo " + longest + "y\n\n", kMessage + kMessage}, std::nullopt},
      {"the command reads what follows its line", Input::Text,
       Exchange{"read v; echo \"got $v\"\nhello\n\n", kMessage + "got hello\n" + kMessage},
       std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<Exchange>& exchange = kSystem == System::Win32 ? c.win32 : c.posix;
    if (!exchange)
      continue;
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ChildPlan plan;
    plan.inputMode = c.mode;
    plan.input = exchange->input;
    const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path(), plan);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, exchange->out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder.read("RESULTS.DAT"), "before the pause\r\nafter the pause\r\n");
  }
}

// The longest line cmd.exe takes, 8,191 characters, runs whole (wine's cmd
// warns on standard error that it may have cut it, and does not).
TEST(Pause, TheLongestLineCmdTakesRuns) {
  if (kSystem != System::Win32)
    GTEST_SKIP() << "a limit of cmd.exe";
  const std::string longest(8191 - 5, 'x');
  TempFolder folder;
  ChildPlan plan;
  plan.input = "echo " + longest + "\n\n";
  const ChildOutcome run = runProgram(targetCommand(kProbe), folder.path(), plan);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, kMessage + longest + "\r\n" + kMessage);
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
  EXPECT_EQ(run.out, kMessage + kMessage + (kSystem == System::Win32 ? "second\r\n" : "second\n") +
                         kMessage);
}

}  // namespace
