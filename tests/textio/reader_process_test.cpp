// The built program run on input files that fail: its exit status, the
// diagnostic on standard error and how many records RESULTS.DAT holds then.
// A failure in records 1 to 12 leaves the version record only; one in
// records 13 to 18 leaves the whole opening section, the version record
// included: 7 records for case types 1 and 3, which write the units record,
// and 6 for case types 2 and 4.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

// The index is the record number less one: records 1 to 5 are the title and remarks, 6 the case
// type, 8 the units, 10 to 12 the tensor, 14 and 16 the vectors, 18 E and nu. The record numbers
// in the tests below rest on this order.
std::vector<std::string> exampleRecords(const std::string& caseType) {
  return {"TENSOR STATE",  "remark 2", "remark 3", "remark 4",    "remark 5",  caseType,
          "units:",        "MPa",      "tensor:",  "50, 20, -10", "20 30 0",   "-10, 0, 40",
          "first vector:", "1, 1, 1",  "second:",  "0, 0, 1",     "E and nu:", "200000, 0.3"};
}

// A file that cannot be opened reads as empty, so a missing RESULTS.DAT counts as 0 records.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts CR LF pairs, so a last piece without one is left out: "a\r\nb" gives 1.
std::size_t countRecords(const std::string& report) {
  std::size_t n = 0;
  for (std::size_t at = report.find("\r\n"); at != std::string::npos;
       at = report.find("\r\n", at + 2))
    ++n;
  return n;
}

struct Outcome {
  int status;
  std::string diagnostic;
  std::size_t records;
  std::string inputPath;
};

Outcome runProgram(const std::vector<std::string>& records) {
  char pattern[] = "/tmp/reader-process-XXXXXX";
  // mkdtemp writes the folder's name over the X's in place, so the pattern is a writable array and
  // the path is taken from it only afterwards.
  EXPECT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  {
    // The inner block closes the stream, which puts all the bytes in the file before the program
    // starts.
    std::ofstream input(folder / "DATOS.DAT", std::ios::binary);
    for (const std::string& r : records)
      input << r << "\r\n";
  }
  // The program runs inside the folder because it is given no file names. Standard output goes to
  // a file of its own, so that the diagnostic is compared alone.
  const std::string command =
      "cd '" + folder.string() + "' && " +
      textio_test::shellCommand(textio_test::targetCommand(TENSORSTATE_EXE)) +
      " </dev/null >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  Outcome o;
  // The value of system() is a wait status, not an exit status; -1 stands for a shell that did not
  // exit normally and matches no expected status.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.diagnostic = slurp(folder / "stderr.txt");
  o.records = countRecords(slurp(folder / "RESULTS.DAT"));
  o.inputPath = folder.string() + "/DATOS.DAT";
  // The folder goes only after both files are read; inputPath stays usable as text.
  std::filesystem::remove_all(folder);
  return o;
}

// Covers the failures of the table below; 64 is the one that takes the default.
const char* messageFor(int failure) {
  switch (failure) {
    case 24:
      return "end-of-file during read";
    case 59:
      return "list-directed I/O syntax error";
    default:
      return "input conversion error";
  }
}

struct FailingFile {
  const char* what;
  const char* caseType;
  int record;  // 1-based record replaced by `text`, or cut there when `text` is null
  const char* text;
  // Both the exit status and the number in the diagnostic.
  int failure;
  std::size_t records;  // in RESULTS.DAT
};

TEST(ReaderProcess, FailuresLeaveTheReportAsFarAsItGot) {
  // A word where a number belongs is 59, while a number out of range is 64: 2147483648 is one more
  // than a signed 32-bit integer holds, and 1E39 is beyond single precision. An apostrophe left
  // open up to the file's end is 59, not 24.
  const FailingFile cases[] = {
      {"file ends in the remarks", "1", 3, nullptr, 24, 1},
      {"case type a word", "1", 6, "uno", 59, 1},
      {"case type a logical", "1", 6, "T", 64, 1},
      {"case type 0", "1", 6, "0", 64, 1},
      {"case type 5", "3", 6, "5", 64, 1},
      {"case type null", "3", 6, ", 3", 64, 1},
      {"case type too large", "3", 6, "2147483648", 64, 1},
      {"units never closed", "1", 8, "'MPa", 59, 1},
      {"tensor entry a word", "2", 11, "20 veinte 0", 59, 1},
      {"tensor entry too large", "4", 12, "-10, 0, 1E39", 64, 1},
      {"file ends in the tensor", "3", 12, nullptr, 24, 1},
      {"first vector a word, case 1", "1", 14, "1, uno, 1", 59, 7},
      {"first vector a word, case 2", "2", 14, "1, uno, 1", 59, 6},
      {"second vector a text, case 3", "3", 16, "0 0 '1'", 64, 7},
      {"second vector a text, case 4", "4", 16, "0 0 '1'", 64, 6},
      {"file ends before the vectors, case 1", "1", 13, nullptr, 24, 7},
      {"file ends after record 16, case 3", "3", 17, nullptr, 24, 7},
      {"file ends after record 16, case 4", "4", 17, nullptr, 24, 6},
      {"E a logical, case 3", "3", 18, "F 0.3", 64, 7},
      {"nu two signs, case 4", "4", 18, "200000, +-0.3", 59, 6},
  };
  for (const FailingFile& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> records = exampleRecords(c.caseType);
    const std::size_t at = static_cast<std::size_t>(c.record - 1);
    // A cut at record 3 keeps 2 records, so the read of the third meets the end of the file.
    if (c.text == nullptr)
      records.resize(at);
    else
      records[at] = c.text;
    const Outcome o = runProgram(records);
    EXPECT_EQ(o.status, c.failure);
    const std::string expected = "textio: severe (" + std::to_string(c.failure) +
                                 "): " + messageFor(c.failure) + ", unit 1, file " + o.inputPath;
    // Only the start is compared; the program may write more after the path.
    EXPECT_EQ(o.diagnostic.compare(0, expected.size(), expected), 0) << o.diagnostic;
    EXPECT_EQ(o.records, c.records);
  }
}

TEST(ReaderProcess, CaseTypesOneAndTwoNeedNoRecordsAfter16) {
  for (const char* caseType : {"1", "2"}) {
    SCOPED_TRACE(caseType);
    std::vector<std::string> records = exampleRecords(caseType);
    records.resize(16);
    const Outcome o = runProgram(records);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.diagnostic, "");
    // More than 8 means that the report went on past its opening section of 7 or 6 records.
    EXPECT_GT(o.records, 8u);
  }
}

}  // namespace
