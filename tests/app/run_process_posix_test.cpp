// The program's own runs in a folder of their own: opening its two files and
// failing as it will. Only what happens before and around the first read is
// asserted here; the report's contents are the reader's and writers' tests.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A failed run: the diagnostic line, then the trace, on standard error only.
void expectDiagnostic(const ChildOutcome& run, int number, const std::string& message) {
  EXPECT_EQ(run.exitStatus, number) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.errWrites, 1);
  const auto lines = splitLines(run.err);
  // The indexing below needs these lines. A failed ASSERT returns from this helper only, so the
  // calling test goes on with its own checks.
  ASSERT_GE(lines.size(), 3u) << run.err;
  EXPECT_EQ(lines[0], "textio: severe (" + std::to_string(number) + "): " + message);
  EXPECT_EQ(lines[1], kHeader);
}

// The prefix words go first, so that they start the program with its command as their arguments;
// an empty prefix leaves the plain command.
std::vector<std::string> withPrefix(const ReadOnlyRun& way) {
  std::vector<std::string> argv = way.prefix;
  const std::vector<std::string> command = targetCommand(kProgram);
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

// The folder must still be empty afterwards, so a missing input has to be noticed before
// RESULTS.DAT is created.
TEST(ProgramFiles, EmptyFolderEndsWith29AndStaysEmpty) {
  TempFolder folder;
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  expectDiagnostic(run, 29, "file not found, unit 1, file " + folder.file("DATOS.DAT"));
  EXPECT_TRUE(folder.entries().empty());
}

// Comparing the bytes alone would miss a rewrite with the same text, so the modification time is
// compared too, in seconds and nanoseconds.
TEST(ProgramFiles, MissingInputLeavesAnOldReportUntouched) {
  TempFolder folder;
  folder.write("RESULTS.DAT", "an old report\r\n");
  struct stat before, after;
  ASSERT_EQ(stat(folder.file("RESULTS.DAT").c_str(), &before), 0);
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  expectDiagnostic(run, 29, "file not found, unit 1, file " + folder.file("DATOS.DAT"));
  ASSERT_EQ(stat(folder.file("RESULTS.DAT").c_str(), &after), 0);
  EXPECT_EQ(folder.read("RESULTS.DAT"), "an old report\r\n");
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// The name exists but is a folder, so the expected ending is 9 and not the 29 of a missing file,
// and again no report may appear.
TEST(ProgramFiles, InputThatIsAFolderIs9) {
  TempFolder folder;
  ASSERT_EQ(mkdir(folder.file("DATOS.DAT").c_str(), 0755), 0);
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  expectDiagnostic(run, 9,
                   "permission to access file denied, unit 1, file " + folder.file("DATOS.DAT"));
  EXPECT_FALSE(folder.exists("RESULTS.DAT"));
}

// Ending 24 shows that the read-only file was opened and the run got as far as reading it; a
// refused opening would end otherwise.
TEST(ProgramFiles, ReadOnlyInputIsReadNormally) {
  // An empty input: the version record, then the end of the file at the
  // first read of unit 1.
  TempFolder folder;
  folder.write("DATOS.DAT", "");
  const ReadOnlyRun way = makeReadOnly(folder, "DATOS.DAT", kProgram);
  // Where the file cannot be made read-only the test is skipped, giving the reason, because the
  // run would prove nothing.
  if (!way.possible)
    GTEST_SKIP() << way.way;
  const ChildOutcome run = runProgram(withPrefix(way), folder.path());
  SCOPED_TRACE(way.way);
  expectDiagnostic(run, 24, "end-of-file during read, unit 1, file " + folder.file("DATOS.DAT"));
  EXPECT_FALSE(splitRecords(folder.read("RESULTS.DAT")).empty());
}

// The empty input would end the run with 24 at the first read. Getting 47 instead shows that the
// report is written to before the input is read.
TEST(ProgramFiles, ReadOnlyReportIs47AndUnchanged) {
  TempFolder folder;
  folder.write("DATOS.DAT", "");
  folder.write("RESULTS.DAT", "an old report\r\n");
  const ReadOnlyRun way = makeReadOnly(folder, "RESULTS.DAT", kProgram);
  if (!way.possible)
    GTEST_SKIP() << way.way;
  const ChildOutcome run = runProgram(withPrefix(way), folder.path());
  SCOPED_TRACE(way.way);
  expectDiagnostic(run, 47, "write to READONLY file, unit 2, file " + folder.file("RESULTS.DAT"));
  EXPECT_EQ(folder.read("RESULTS.DAT"), "an old report\r\n");
}

// Linux lets /dev/full be opened but fails each write to it for lack of space, so the error comes
// from writing and not from opening. The diagnostic must name the link in the folder, not the
// device behind it.
TEST(ProgramFiles, FullDiskIs38) {
  TempFolder folder;
  folder.write("DATOS.DAT", "");
  ASSERT_EQ(symlink("/dev/full", folder.file("RESULTS.DAT").c_str()), 0);
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  expectDiagnostic(run, 38, "error during write, unit 2, file " + folder.file("RESULTS.DAT"));
}

// The old report is 4090 bytes: 200 lines of 18 fixed characters, CR LF included, plus 490 digits
// for the numbers 0 to 199. The run stops at the empty input, so its own report should be far
// shorter, and what lay beyond it must be gone.
TEST(ProgramFiles, OldLongerReportIsCutToTheNewOne) {
  TempFolder folder;
  folder.write("DATOS.DAT", "");
  std::string old;
  for (int i = 0; i < 200; ++i)
    old += "OLD REPORT LINE " + std::to_string(i) + "\r\n";
  folder.write("RESULTS.DAT", old);
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  EXPECT_EQ(run.exitStatus, 24) << run.err;
  const std::string report = folder.read("RESULTS.DAT");
  EXPECT_FALSE(report.empty());
  EXPECT_LT(report.size(), old.size());
  // Each old line begins with this word, so a leftover tail would show up here even if the new
  // text had covered the first lines.
  EXPECT_EQ(report.find("OLD"), std::string::npos) << report;
  EXPECT_TRUE(allRecordsEndInCrLf(report));
}

// A real example input takes the run past the first read, so more kinds of record are checked than
// with an empty file. The exit status is not asserted here. EXAMPLES_DIR has to be a string
// literal, since it is joined to the path by the compiler.
TEST(ProgramFiles, EveryRecordEndsInCrLf) {
  TempFolder folder;
  folder.write("DATOS.DAT", test_support::readFile(EXAMPLES_DIR "/stress-to-strain/DATOS.DAT"));
  const ChildOutcome run = runProgram(targetCommand(kProgram), folder.path());
  EXPECT_EQ(run.out, "");
  const std::string report = folder.read("RESULTS.DAT");
  EXPECT_TRUE(allRecordsEndInCrLf(report)) << report;
}

}  // namespace
