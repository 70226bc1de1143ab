#pragma once

#include <string>
#include <vector>

#include "child_run.h"

namespace testing_support {

// What a whole run of the program left behind.
struct RunOutcome {
  int exitStatus = -1;  // -1 when it did not exit normally
  std::string stdoutText;
  std::string stderrText;
  bool reportExists = false;
  std::string report;  // the bytes of RESULTS.DAT
  std::string datos;   // the bytes of DATOS.DAT after the run
};

// Runs the built program in a fresh temporary folder holding `datos` as
// DATOS.DAT (none when `datos` is null), with `input` on standard input.
RunOutcome runProgram(const std::string* datos, const std::string& input = "");

using textio_test::readFile;
using textio_test::splitRecords;

}  // namespace testing_support
