// The program's own runs on Windows (under wine) in a folder of their own:
// opening its two files and failing as it will, with the system's full path
// in the diagnostic.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/child_run.h"

namespace {

using test_support::allRecordsEndInCrLf;
using test_support::ChildOutcome;
using test_support::kHeader;
using test_support::makeReadOnly;
using test_support::ReadOnlyRun;
using test_support::runProgram;
using test_support::splitLines;
using test_support::splitRecords;
using test_support::targetCommand;
using test_support::TempFolder;

const std::string kProgram = TENSORSTATE_EXE;
const std::string kVersionRecord =
    " VERSI\xD3N DEL D\xCD"
    "A:13/08/2024   ";

void expectDiagnostic(const ChildOutcome& run, int number, const std::string& message) {
  EXPECT_EQ(run.exitStatus, number) << run.err;
  EXPECT_EQ(run.out, "");
  const auto lines = splitLines(run.err);
  ASSERT_GE(lines.size(), 3u) << run.err;
  EXPECT_EQ(lines[0], "textio: severe (" + std::to_string(number) + "): " + message);
  EXPECT_EQ(lines[1], kHeader);
  EXPECT_EQ(lines[2].substr(0, 19), "tensorstate.exe    ") << run.err;
}

std::wstring wide(const std::string& path) {
  return std::wstring(path.begin(), path.end());
}

TEST(ProgramFiles, EmptyFolderEndsWith29AndStaysEmpty) {
  TempFolder folder;
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  expectDiagnostic(run, 29, "file not found, unit 1, file " + folder.file("DATOS.DAT"));
  EXPECT_TRUE(folder.entries().empty());
}

TEST(ProgramFiles, InputThatIsAFolderIs9) {
  TempFolder folder;
  ASSERT_TRUE(CreateDirectoryW(wide(folder.file("DATOS.DAT")).c_str(), nullptr));
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  expectDiagnostic(run, 9,
                   "permission to access file denied, unit 1, file " + folder.file("DATOS.DAT"));
  EXPECT_FALSE(folder.exists("RESULTS.DAT"));
}

// Another program holds RESULTS.DAT and lets nobody else have it.
TEST(ProgramFiles, AReportAnotherProgramHoldsIs9AndTheInputStaysAsItWas) {
  TempFolder folder;
  folder.write("DATOS.DAT", "x\r\n");
  const HANDLE held =
      CreateFileW(wide(folder.file("RESULTS.DAT")).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  CloseHandle(held);
  expectDiagnostic(run, 9,
                   "permission to access file denied, unit 2, file " + folder.file("RESULTS.DAT"));
  EXPECT_EQ(folder.read("DATOS.DAT"), "x\r\n");
  EXPECT_EQ(folder.read("RESULTS.DAT"), "");
}

TEST(ProgramFiles, ReadOnlyReportIs47AtTheFirstRecordAndStaysAsItWas) {
  TempFolder folder;
  folder.write("DATOS.DAT", "x\r\n");
  folder.write("RESULTS.DAT", "an old report\r\n");
  const ReadOnlyRun way = makeReadOnly(folder, "RESULTS.DAT", kProgram);
  if (!way.possible)
    GTEST_SKIP() << way.way;
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  expectDiagnostic(run, 47, "write to READONLY file, unit 2, file " + folder.file("RESULTS.DAT"));
  EXPECT_EQ(folder.read("RESULTS.DAT"), "an old report\r\n");
}

// An old, longer report holds only the new one after the run; the new one is
// the examples' byte for byte, CR LF after every record and nothing else.
TEST(ProgramFiles, AnOlderLongerReportIsCutAfterTheFirstRecord) {
  TempFolder folder;
  folder.write("DATOS.DAT", test_support::readFile(EXAMPLES_DIR "/stress-to-strain/DATOS.DAT"));
  folder.write("RESULTS.DAT", std::string(100000, 'o'));
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const std::string report = folder.read("RESULTS.DAT");
  EXPECT_EQ(report, test_support::readFile(EXAMPLES_DIR "/stress-to-strain/RESULTS.DAT"));
  EXPECT_TRUE(allRecordsEndInCrLf(report));
  ASSERT_FALSE(splitRecords(report).empty());
  EXPECT_EQ(splitRecords(report)[0], kVersionRecord);
}

// Standard output, error and input missing at the start: the run has NUL in
// their place and its files stay its own.
TEST(ProgramFiles, MissingStandardHandlesAreNul) {
  TempFolder folder;
  folder.write("DATOS.DAT", test_support::readFile(EXAMPLES_DIR "/stress-to-strain/DATOS.DAT"));
  test_support::ChildPlan plan;
  plan.closed = {0, 1, 2};
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path(), plan);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(folder.read("RESULTS.DAT"),
            test_support::readFile(EXAMPLES_DIR "/stress-to-strain/RESULTS.DAT"));
}

}  // namespace
