#pragma once

// Whole-process outcomes: a piece of code or a program run in a child process
// in a folder of its own, with its standard output, its standard error (and
// how many writes made it) and its exit status. Every test that starts a
// program of this build starts it through runProgram.

#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace test_support {

// The system this build is for: the tests of both systems' twins keep one
// body, with each system's expectations in its rows.
enum class System { Posix, Win32 };
extern const System kSystem;

// The first line of every stack trace, blanks included.
inline constexpr char kHeader[] =
    "Image              PC                Routine            Line        Source             ";

enum class Input {
  Text,      // `input` is written to standard input, which is then closed
  KeptOpen,  // `input` is written and standard input stays open: reads wait
  Closed,    // the child has no standard input at all
  File,      // standard input is the file of the child's folder named by `input`
};

enum class Output {
  Captured,  // standard output is read into `ChildOutcome::out`
  NoReader,  // a pipe whose reading end is already closed
  Full,      // /dev/full: every write fails with ENOSPC
};

struct Limit {
  int resource;              // RLIMIT_FSIZE, RLIMIT_STACK, ...
  unsigned long long bytes;  // soft and hard limit alike
};

struct ChildPlan {
  Input inputMode = Input::Text;
  std::string input;
  // When standard output first holds `trigger`, the child gets `signals`,
  // in that order.
  std::string trigger;
  std::vector<int> signals;
  // Signals the child starts with ignored (the others at their default).
  std::vector<int> ignored;
  // Surroundings the child starts in: standard descriptors closed (0, 1, 2),
  // standard output elsewhere, limits set, and no environment at all (a
  // small stack limit also bounds what exec may pass).
  std::vector<int> closed;
  bool onlyStandardDescriptors = false;  // close whatever else was inherited
  Output output = Output::Captured;
  std::vector<Limit> limits;
  bool bareEnvironment = false;
  std::vector<std::pair<std::string, std::string>> environment;  // set after the clearing
  int timeoutSeconds = 30;
};

struct ChildOutcome {
  int exitStatus = -1;  // -1 unless the child exited
  int termSignal = 0;   // the signal that ended it, if one did
  bool timedOut = false;
  std::string out;
  std::string err;
  int errWrites = 0;  // system writes that made up `err`
};

// The command line that starts `program`, an executable of this build: the
// program alone, or in a cross build the emulator's words before it (an
// emulated program cannot be started directly, not even by one that itself
// runs under the emulator).
std::vector<std::string> targetCommand(const std::string& program);

// `words` as one command for /bin/sh, each word quoted.
std::string shellCommand(const std::vector<std::string>& words);

// Runs the program `argv[0]` in `folder`.
ChildOutcome runProgram(const std::vector<std::string>& argv, const std::string& folder,
                        const ChildPlan& plan = {});

// How a file is made read-only for a run of `program`, given that root
// ignores mode bits.
struct ReadOnlyRun {
  bool possible = false;
  std::string way;                  // for messages: how it was done
  std::vector<std::string> prefix;  // to stand before the program's argv
};

// Makes `name` in `folder` read-only for a run of `program`: mode 444, and
// when running as root either the run as an unprivileged user (setpriv),
// where every folder up to the program is open to that user, or else the
// immutable attribute. `possible` false, with the reason in `way`, where
// neither works.
ReadOnlyRun makeReadOnly(TempFolder& folder, const std::string& name, const std::string& program);

// Another program's hold on a file: `path` (made if missing) open for
// reading and writing and shared with nobody, for the holder's lifetime. Only
// Windows has such holds; on POSIX nothing is held.
class UnsharedHold {
 public:
  explicit UnsharedHold(const std::string& path);
  ~UnsharedHold();
  UnsharedHold(const UnsharedHold&) = delete;
  UnsharedHold& operator=(const UnsharedHold&) = delete;
  bool held() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

// The example input the README runs (examples/stress-to-strain), and its report.
std::string exampleInput();
std::string exampleReport();

// The report's first record, as every run writes it.
inline constexpr char kVersionRecord[] =
    " VERSI\xD3N DEL D\xCD"
    "A:13/08/2024   ";

// The records of a report without their CR LF; a trailing piece without CR LF
// is a last record.
std::vector<std::string> splitRecords(const std::string& report);

// True when every CR is followed by LF and every LF preceded by CR, and the
// bytes end with CR LF.
bool allRecordsEndInCrLf(const std::string& report);

// The first line (without its LF) and the lines after it.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace test_support
