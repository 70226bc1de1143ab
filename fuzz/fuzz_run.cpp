// The whole run on an input file. Every run must either complete with the
// record count of its case type and status 0, or end with a failure of the
// catalogue; the report always ends with a whole record.
#include <cstddef>
#include <cstdint>

#include "analysis/run_sequence.h"
#include "analysis/run_state.h"
#include "fuzz_support.h"
#include "textio/failures/failure.h"
#include "textio/reader/value_reader.h"

namespace {

void run() {
  analysis::runTensorAnalysis();
}

std::size_t countRecords(const std::string& report) {
  std::size_t n = 0;
  for (std::size_t at = report.find("\r\n"); at != std::string::npos;
       at = report.find("\r\n", at + 2))
    ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::prepareProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz_support::check;
  fuzz_support::writeInput(data, size);
  analysis::runState = {};
  textio::resetReader();
  const int status = fuzz_support::runUntilEnd(run);
  const std::string report = fuzz_support::readReport();

  check(!report.empty(), "the version record is always written", status);
  check(report.size() >= 2 && report.compare(report.size() - 2, 2, "\r\n") == 0,
        "the report ends with a whole record", status);
  if (status == 0) {
    static constexpr std::size_t kRecords[] = {0, 39, 38, 100, 99};
    const int caseType = analysis::runState.caseType;  // as read; the run keeps it
    check(caseType >= 1 && caseType <= 4, "a complete run has a case type of 1 to 4", status);
    check(countRecords(report) == kRecords[caseType], "a complete report has its record count",
          status);
  } else {
    const bool inputFailure = status == textio::kEndOfFile || status == textio::kReadError ||
                              status == textio::kSyntaxError || status == textio::kConversionError;
    check(inputFailure, "a failed run ends with a failure of the input", status);
  }
  return 0;
}
