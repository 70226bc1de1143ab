#pragma once

// The built program run on one input file in a scratch folder, through
// runProgram: what the tests of whole reports and of bad input look at.

#include <string>
#include <vector>

#include "support/child_run.h"

namespace test_support {

// What a whole run of the program left behind.
struct RunOutcome {
  int exitStatus = -1;  // -1 when it did not exit normally
  std::string stdoutText;
  std::string stderrText;
  bool reportExists = false;
  std::string report;     // the bytes of RESULTS.DAT
  std::string datos;      // the bytes of DATOS.DAT after the run
  std::string folder;     // where it ran (removed since)
  std::string inputPath;  // the full path of DATOS.DAT there
};

// The command that starts the built program, or the one TENSORSTATE_PROGRAM
// gives (words split at blanks; the program by its full path).
std::vector<std::string> programCommand();

// Runs the built program in a fresh scratch folder holding `datos` as
// DATOS.DAT (none when `datos` is null), with `input` on standard input.
RunOutcome runTensorstate(const std::string* datos, const std::string& input = "");

}  // namespace test_support
