#include "textio/failures/failure.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/child_run.h"
#include "support/forked_child.h"
#include "textio/failures/console_events.h"
#include "textio/failures/routine_name.h"
#include "textio/failures/stack_trace.h"
#include "textio/failures/standard_streams.h"
#include "textio/units/units.h"

namespace {

using test_support::ChildOutcome;
using test_support::runChild;
using test_support::splitLines;
using test_support::TempFolder;

using test_support::kHeader;

ChildOutcome failWith(const TempFolder& folder, int number) {
  return runChild(folder.path(), [number] {
    textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);
    textio::reportFailure(number, textio::kReportUnit);
  });
}

TEST(Failure, EachNumberHasItsSeverityAndMessage) {
  TempFolder folder;
  const std::string file = ", unit 2, file " + folder.file("RESULTS.DAT");
  const struct {
    int number;
    std::string line;
  } cases[] = {
      {9, "textio: severe (9): permission to access file denied" + file},
      {24, "textio: severe (24): end-of-file during read" + file},
      {29, "textio: severe (29): file not found" + file},
      {30, "textio: severe (30): open failure" + file},
      {38, "textio: severe (38): error during write" + file},
      {39, "textio: severe (39): error during read" + file},
      {42, "textio: severe (42): no such device" + file},
      {43, "textio: severe (43): file name specification error" + file},
      {47, "textio: severe (47): write to READONLY file" + file},
      {59, "textio: severe (59): list-directed I/O syntax error" + file},
      {64, "textio: severe (64): input conversion error" + file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const ChildOutcome run = failWith(folder, c.number);
    EXPECT_EQ(run.exitStatus, c.number);
    const auto lines = splitLines(run.err);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(lines[1], kHeader);
  }
}

// A unit that was never opened has no file: the diagnostic names "Unknown",
// as it does before any unit is open.
TEST(Failure, UnitNeverOpenedIsNamedUnknown) {
  TempFolder folder;
  folder.write("DATOS.DAT", "");
  const struct {
    const char* what;
    void (*body)();
    std::string line;
  } cases[] = {
      {"no unit open yet", [] { textio::reportFailure(textio::kEndOfFile, textio::kInputUnit); },
       "textio: severe (24): end-of-file during read, unit 1, file Unknown"},
      {"a failure on another unit",
       [] {
         textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
         textio::reportFailure(textio::kWriteError, 3);
       },
       "textio: severe (38): error during write, unit 3, file Unknown"},
      {"a read of a unit never opened",
       [] {
         textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
         char bytes[4];
         textio::readUnitBytes(5, bytes, sizeof bytes);
       },
       "textio: severe (39): error during read, unit 5, file Unknown"},
      {"a record for a unit never opened",
       [] {
         textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
         textio::appendRecord(textio::kReportUnit, "x", 1);
       },
       "textio: severe (38): error during write, unit 2, file Unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildOutcome run = runChild(folder.path(), c.body);
    const auto lines = splitLines(run.err);
    ASSERT_GE(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(lines[1], kHeader);
  }
}

TEST(Failure, ConsoleEventNamesTheEventAndEndsWithTheGivenStatus) {
  TempFolder folder;
  const ChildOutcome run =
      runChild(folder.path(), [] { textio::reportConsoleEvent("control-BREAK", 1); });
  EXPECT_EQ(run.exitStatus, 1);
  const auto lines = splitLines(run.err);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "textio: error (200): program aborting due to control-BREAK event");
  EXPECT_EQ(lines[1], kHeader);
  EXPECT_EQ(run.errWrites, 1);
}

// A known chain of calls to find in the trace.
template <int Number>
struct Raiser {
  static constexpr int kLine = __LINE__ + 1;
  [[gnu::noinline]] static void raise(int unit) { textio::reportFailure(Number, unit); }
};

[[gnu::noinline]] void raiseTestFailure() {
  textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  Raiser<39>::raise(textio::kInputUnit);
}

struct Frame {
  std::string module, address, routine, line, source;
};

TEST(Failure, DiagnosticAndStackTraceGoToStandardErrorInOneWrite) {
  TempFolder folder;
  folder.write("DATOS.DAT", "");
  const ChildOutcome run = runChild(folder.path(), [] { raiseTestFailure(); });
  EXPECT_EQ(run.exitStatus, 39);
  EXPECT_EQ(run.errWrites, 1);
  EXPECT_EQ(run.out, "");
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.back(), '\n');

  const auto lines = splitLines(run.err);
  ASSERT_GE(lines.size(), 5u) << run.err;
  EXPECT_EQ(lines[0],
            "textio: severe (39): error during read, unit 1, file " + folder.file("DATOS.DAT"));
  EXPECT_EQ(lines[1], kHeader);

  // module (17)  address (16 hex)  routine (17)  line (10, right)  source
  const std::regex layout("(.{17})  ([0-9A-F]{16})  (.{17})  ( *(?:[0-9]+|Unknown))  (.+)");
  std::vector<Frame> frames;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, layout)) << "line " << i << ": " << lines[i];
    EXPECT_EQ(m[4].length(), 10);
    auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    const std::string line = m[4];
    frames.push_back(
        {trimmed(m[1]), m[2], trimmed(m[3]), line.substr(line.find_first_not_of(' ')), m[5]});
  }
  for (const Frame& f : frames)
    EXPECT_NE(f.address, "0000000000000000");

#if TEXTIO_TRACE_NAMES
  // Innermost first, each routine by its own name, and a caller's line is the
  // line of its call.
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0].routine, "reportFailure");
  // The image column holds at most 17 characters of this program's name.
  EXPECT_EQ(frames[0].module, std::string(TEST_IMAGE_NAME).substr(0, 17));
  EXPECT_EQ(frames[1].routine, "raise");
  EXPECT_EQ(frames[2].routine, "raiseTestFailure");
#endif
#if TEXTIO_TRACE_LINES
  EXPECT_EQ(frames[0].source, "failure.cpp");
  EXPECT_EQ(frames[1].source, "failure_test.cpp");
  EXPECT_EQ(frames[1].line, std::to_string(Raiser<39>::kLine));
#endif
}

TEST(Failure, StandardErrorThatNobodyReadsStillGivesTheFailureStatus) {
  TempFolder folder;
  const ChildOutcome run = runChild(folder.path(), [] {
    int ends[2];
    if (pipe(ends) != 0)
      _exit(125);
    close(ends[0]);
    dup2(ends[1], 2);
    textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  });
  EXPECT_EQ(run.termSignal, 0);
  EXPECT_EQ(run.exitStatus, 29);
}

// A unit that fails to close while a failure ends the run raises a second
// end from inside the first: one diagnostic, and the first one's status.
TEST(Failure, SecondEndDuringTheFirstGivesOneDiagnostic) {
  TempFolder folder;
  const ChildOutcome run = runChild(folder.path(), [] {
    textio::setUnitHooks({[](int) -> const char* { return "/somewhere/DATOS.DAT"; },
                          [] { textio::reportFailure(textio::kWriteError, textio::kReportUnit); },
                          nullptr});
    textio::reportFailure(textio::kFileNotFound, textio::kInputUnit);
  });
  EXPECT_EQ(run.exitStatus, 29);
  EXPECT_EQ(run.errWrites, 1);
  const auto lines = splitLines(run.err);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "textio: severe (29): file not found, unit 1, file /somewhere/DATOS.DAT");
  EXPECT_EQ(lines[1], kHeader);
  EXPECT_EQ(run.err.find("textio:", 1), std::string::npos) << "two diagnostics";
}

// A console event that comes while a failure ends the run (here while its
// units close) lets the failure finish: its diagnostic alone, its status, and
// every unit closed.
TEST(Failure, ConsoleEventDuringAFailureLetsItFinish) {
  TempFolder folder;
  const ChildOutcome run = runChild(folder.path(), [] {
    textio::startConsoleEvents();
    textio::setUnitHooks({[](int) -> const char* { return "/somewhere/DATOS.DAT"; },
                          [] {
                            raise(SIGINT);
                            (void)!write(STDOUT_FILENO, "closed\n", 7);
                          },
                          nullptr});
    textio::reportFailure(textio::kFileNotFound, textio::kInputUnit);
  });
  EXPECT_EQ(run.termSignal, 0);
  EXPECT_EQ(run.exitStatus, 29);
  EXPECT_EQ(run.out, "closed\n") << "the event cut the failure's end short";
  EXPECT_EQ(run.errWrites, 1);
  const auto lines = splitLines(run.err);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "textio: severe (29): file not found, unit 1, file /somewhere/DATOS.DAT");
  EXPECT_EQ(run.err.find("textio:", 1), std::string::npos) << "two diagnostics";
}

// Across a step that must not be split every signal from outside waits; a
// fault of the run's own cannot, and ends it there.
TEST(HeldSignals, FaultsOfTheRunAreNeverHeld) {
  TempFolder folder;
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    SCOPED_TRACE(sigabbrev_np(fault));
    const ChildOutcome run = runChild(folder.path(), [fault] {
      const rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      signal(fault, SIG_DFL);  // a sanitizer's own handler would catch it
      textio::holdEndingSignals();
      raise(fault);
      _exit(0);
    });
    EXPECT_EQ(run.termSignal, fault) << "held: the run went on";
  }
}

TEST(StackTrace, LinesThatDoNotFitAreLeftOutWhole) {
  char out[200] = "before\n";
  const std::size_t used = 7;
  const std::size_t length = textio::appendStackTrace(out, used, sizeof out);
  ASSERT_LE(length, sizeof out);
  const std::string text(out, length);
  EXPECT_EQ(text.substr(0, used + 88), std::string("before\n") + kHeader + "\n");
  EXPECT_EQ(text.back(), '\n');
}

// The trace of one call site within `capacity` bytes.
[[gnu::noinline]] std::string traceWithin(std::size_t capacity) {
  static char out[64 * 1024];
  return std::string(out, textio::appendStackTrace(out, 0, capacity));
}

// A frame line that just fits is kept; the first that does not ends the
// trace, though a shorter one after it (a frame without a source) would fit.
TEST(StackTrace, TheFirstLineThatDoesNotFitEndsIt) {
  std::string traces[3];
  std::size_t capacity = 64 * 1024;
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) {
    traces[i] = traceWithin(capacity);
    if (i == 0) {
      lines = splitLines(traces[0]);
      ASSERT_GE(lines.size(), 3u) << traces[0];
      capacity = lines[0].size() + lines[1].size() + lines[2].size() + 3;
    } else {
      --capacity;
    }
  }
  EXPECT_EQ(traces[1], lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
  EXPECT_EQ(traces[2], lines[0] + "\n" + lines[1] + "\n");
}

TEST(StackTrace, RoutineNameIsCutToItsRoomAndTerminated) {
  const struct {
    const char* symbol;
    std::size_t capacity;
    std::string name;
  } cases[] = {
      {"_ZN6textio13reportFailureEii", 256, "reportFailure"},
      {"_ZN6textio13reportFailureEii", 7, "report"},
      {"_ZN6textio13reportFailureEii", 1, ""},
      {"textio::reportFailure(int, int)", 7, "report"},
      {"textio::reportFailure(int, int)", 1, ""},
      {"", 3, "Un"},
      // A name with internal linkage inside a nested name: the "L" before
      // its length belongs to the mangling, and the name after it is the last.
      {"_ZN6textio12_GLOBAL__N_1L10kCatalogueE", 256, "kCatalogue"},
      {"_ZN11__sanitizerL12AppendNumberEPPcPKcyhhbb", 256, "AppendNumber"},
      {"_ZN6textio12_GLOBAL__N_1L10kCatalogueE", 5, "kCat"},
      {"_ZL6helperv", 256, "helper"},
      // The ">" of an operator ends no template arguments (taken for their
      // end, the first three would be cut to "Less" and "Shift"); an
      // operator's own template arguments are left out.
      {"Less<&operator<>::operator>(Less const&) const", 256, "Less<&operator<>::operator>"},
      {"Less<&operator<>::operator->() const", 256, "Less<&operator<>::operator->"},
      {"Shift<&operator<<>::operator>>(int)", 256, "Shift<&operator<<>::operator>>"},
      {"Less<&operator<>::operator><int>(int)", 256, "Less<&operator<>::operator>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " in " + std::to_string(c.capacity));
    char out[300];
    std::memset(out, 'x', sizeof out);
    textio::routineName(c.symbol, out, c.capacity);
    EXPECT_EQ(std::string(out), c.name);
    EXPECT_EQ(out[c.capacity], 'x') << "written past its room";
  }
}

TEST(StackTrace, RoutineNameWritesNothingWithoutRoom) {
  for (const char* symbol :
       {"_ZN6textio13reportFailureEii", "textio::reportFailure(int, int)", "main", ""}) {
    SCOPED_TRACE(symbol);
    char out[8] = "xxxxxxx";
    textio::routineName(symbol, out, 0);
    EXPECT_STREQ(out, "xxxxxxx");
  }
}

}  // namespace

namespace {

// A harness's end of the process: both ways a run ends go through it, the
// failure after its diagnostic.
TEST(ProcessEnd, BothEndsOfARunGoThroughTheRegisteredEnd) {
  TempFolder folder;
  const struct {
    const char* what;
    void (*end)();
    int status;
    bool diagnostic;
  } cases[] = {
      {"a failure",
       [] {
         textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);
         textio::reportFailure(textio::kWriteError, textio::kReportUnit);
       },
       38, true},
      {"the normal end",
       [] {
         textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);
         textio::finishRun();
       },
       0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildOutcome run = runChild(folder.path(), [&c] {
      textio::setProcessEnd([](int status) { _exit(100 + status); });
      c.end();
    });
    EXPECT_EQ(run.exitStatus, 100 + c.status);
    EXPECT_EQ(run.err.starts_with("textio: severe (38)"), c.diagnostic) << run.err;
  }
}

// The whole text reaches a non-blocking standard output that is full at
// times: the write waits for room instead of dropping the rest.
TEST(WholeWrite, WaitsForRoomOnANonBlockingPipe) {
  TempFolder folder;
  const ChildOutcome run = runChild(folder.path(), [] {
    int ends[2];
    if (pipe(ends) != 0 || fcntl(ends[1], F_SETPIPE_SZ, 4096) <= 0)
      _exit(3);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    std::string text(1 << 20, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char>('a' + i % 26);
    std::string got;
    std::thread reader([&] {
      char chunk[512];
      ssize_t n;
      while ((n = read(ends[0], chunk, sizeof chunk)) > 0)
        got.append(chunk, static_cast<std::size_t>(n));
    });
    const bool whole = textio::writeWhole(textio::StandardStream::Output, text.data(), text.size());
    close(STDOUT_FILENO);
    reader.join();
    _exit(!whole ? 1 : got == text ? 0 : 2);
  });
  EXPECT_EQ(run.exitStatus, 0) << "1: the write gave up, 2: bytes lost";
}

TEST(WholeWrite, RefusedByAPipeWithoutReader) {
  TempFolder folder;
  const ChildOutcome run = runChild(folder.path(), [] {
    signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (pipe(ends) != 0)
      _exit(3);
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    _exit(textio::writeWhole(textio::StandardStream::Output, "x", 1) ? 1 : 0);
  });
  EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
