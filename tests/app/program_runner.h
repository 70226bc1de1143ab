#pragma once

#include <string>
#include <vector>

namespace testing_support {

// What a whole run of the program left behind.
struct RunOutcome {
  int exitStatus = -1;  // -1 when it did not exit normally
  std::string stdoutText;
  std::string stderrText;
  bool reportExists = false;
  std::string report;  // the bytes of RESULTS.DAT
};

// Runs the built program in a fresh temporary folder holding `datos` as
// DATOS.DAT (none when `datos` is null), with `input` on standard input.
RunOutcome runProgram(const std::string* datos, const std::string& input = "");

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

// The records of a report, without their CR LF; a trailing piece without CR LF
// is returned as a last record.
std::vector<std::string> splitRecords(const std::string& report);

}  // namespace testing_support
