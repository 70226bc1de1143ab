// The program's own runs in a folder of their own: opening its two files and
// failing as it will, with the system's full path in the diagnostic. Only
// what happens before and around the first read is asserted here; the
// report's contents are the reader's and writers' tests. A row says what
// each system does; a system that has no such surroundings has no ending.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/diagnostic.h"

namespace {

namespace fs = std::filesystem;
using test_support::allRecordsEndInCrLf;
using test_support::ChildOutcome;
using test_support::exampleInput;
using test_support::exampleReport;
using test_support::expectDiagnostic;
using test_support::kSystem;
using test_support::kVersionRecord;
using test_support::runProgram;
using test_support::splitLines;
using test_support::splitRecords;
using test_support::System;
using test_support::targetCommand;
using test_support::TempFolder;
using test_support::UnsharedHold;

const std::string kProgram = TENSORSTATE_EXE;

// The image column of the trace's frames in the program itself.
const std::string kImage = kSystem == System::Win32 ? "tensorstate.exe    " : "tensorstate        ";

// What a row's set-up arranges besides the folder's files.
struct Scene {
  TempFolder& folder;
  std::vector<std::string> prefix;  // words before the program's command
  std::unique_ptr<UnsharedHold> hold;
  std::string skip;  // why this machine cannot set the row up
};

// How the run ends: `status` 0 is a normal end without a word; any other is
// the diagnostic `message` (after "textio: severe (N): ", "@" for the folder).
struct Ending {
  int status;
  std::string message = "";
};

struct Case {
  std::string name;
  std::function<void(Scene&)> setUp;
  std::optional<Ending> posix;
  std::optional<Ending> win32;
  // The folder's files after the run.
  std::function<void(const TempFolder&)> files = nullptr;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

const std::string kOldReport = "an old report\r\n";
// A time no run has: any write to the old report changes it.
const fs::file_time_type kOldReportTime =
    std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
    std::chrono::hours(24 * 400);

std::string oldLines(int count) {
  std::string old;
  for (int i = 0; i < count; ++i)
    old += "OLD REPORT LINE " + std::to_string(i) + "\r\n";
  return old;
}

// `name` made read-only for the run, as the system allows.
void readOnly(Scene& s, const char* name) {
  const auto way = test_support::makeReadOnly(s.folder, name, kProgram);
  if (!way.possible)
    s.skip = way.way;
  s.prefix = way.prefix;
}

std::vector<Case> cases() {
  const std::vector<Case> all = {
      {.name = "EmptyFolderEndsWith29AndStaysEmpty",
       .setUp = nullptr,
       .posix = Ending{29, "file not found, unit 1, file @DATOS.DAT"},
       .win32 = Ending{29, "file not found, unit 1, file @DATOS.DAT"},
       .files = [](const TempFolder& f) { EXPECT_TRUE(f.entries().empty()); }},
      {.name = "MissingInputLeavesAnOldReportUntouched",
       .setUp =
           [](Scene& s) {
             s.folder.write("RESULTS.DAT", kOldReport);
             fs::last_write_time(s.folder.file("RESULTS.DAT"), kOldReportTime);
           },
       .posix = Ending{29, "file not found, unit 1, file @DATOS.DAT"},
       .win32 = Ending{29, "file not found, unit 1, file @DATOS.DAT"},
       .files =
           [](const TempFolder& f) {
             EXPECT_EQ(f.read("RESULTS.DAT"), kOldReport);
             EXPECT_EQ(fs::last_write_time(f.file("RESULTS.DAT")), kOldReportTime);
           }},
      {.name = "InputThatIsAFolderIs9",
       .setUp = [](Scene& s) { ASSERT_TRUE(fs::create_directory(s.folder.file("DATOS.DAT"))); },
       .posix = Ending{9, "permission to access file denied, unit 1, file @DATOS.DAT"},
       .win32 = Ending{9, "permission to access file denied, unit 1, file @DATOS.DAT"},
       .files = [](const TempFolder& f) { EXPECT_FALSE(f.exists("RESULTS.DAT")); }},
      // Another program holds RESULTS.DAT and lets nobody else have it.
      {.name = "AReportAnotherProgramHoldsIs9AndTheInputStaysAsItWas",
       .setUp =
           [](Scene& s) {
             s.folder.write("DATOS.DAT", "x\r\n");
             s.hold = std::make_unique<UnsharedHold>(s.folder.file("RESULTS.DAT"));
             ASSERT_TRUE(s.hold->held());
           },
       .posix = std::nullopt,
       .win32 = Ending{9, "permission to access file denied, unit 2, file @RESULTS.DAT"},
       .files =
           [](const TempFolder& f) {
             EXPECT_EQ(f.read("DATOS.DAT"), "x\r\n");
             EXPECT_EQ(f.read("RESULTS.DAT"), "");
           }},
      // An empty input: the version record, then the end of the file at the
      // first read of unit 1.
      {.name = "ReadOnlyInputIsReadNormally",
       .setUp =
           [](Scene& s) {
             s.folder.write("DATOS.DAT", "");
             readOnly(s, "DATOS.DAT");
           },
       .posix = Ending{24, "end-of-file during read, unit 1, file @DATOS.DAT"},
       .win32 = Ending{24, "end-of-file during read, unit 1, file @DATOS.DAT"},
       .files =
           [](const TempFolder& f) { EXPECT_FALSE(splitRecords(f.read("RESULTS.DAT")).empty()); }},
      {.name = "ReadOnlyReportIs47AtTheFirstRecordAndStaysAsItWas",
       .setUp =
           [](Scene& s) {
             s.folder.write("DATOS.DAT", "x\r\n");
             s.folder.write("RESULTS.DAT", kOldReport);
             readOnly(s, "RESULTS.DAT");
           },
       .posix = Ending{47, "write to READONLY file, unit 2, file @RESULTS.DAT"},
       .win32 = Ending{47, "write to READONLY file, unit 2, file @RESULTS.DAT"},
       .files = [](const TempFolder& f) { EXPECT_EQ(f.read("RESULTS.DAT"), kOldReport); }},
      {.name = "FullDiskIs38",
       .setUp =
           [](Scene& s) {
             s.folder.write("DATOS.DAT", "");
             fs::create_symlink("/dev/full", s.folder.file("RESULTS.DAT"));
           },
       .posix = Ending{38, "error during write, unit 2, file @RESULTS.DAT"},
       .win32 = std::nullopt},
      {.name = "OldLongerReportIsCutToTheNewOne",
       .setUp =
           [](Scene& s) {
             s.folder.write("DATOS.DAT", "");
             s.folder.write("RESULTS.DAT", oldLines(200));
           },
       .posix = Ending{24, "end-of-file during read, unit 1, file @DATOS.DAT"},
       .win32 = Ending{24, "end-of-file during read, unit 1, file @DATOS.DAT"},
       .files =
           [](const TempFolder& f) {
             const std::string report = f.read("RESULTS.DAT");
             EXPECT_FALSE(report.empty());
             EXPECT_LT(report.size(), oldLines(200).size());
             EXPECT_EQ(report.find("OLD"), std::string::npos) << report;
             EXPECT_TRUE(allRecordsEndInCrLf(report));
           }},
      // An old, longer report holds only the new one after the run; the new
      // one is the examples' byte for byte, CR LF after every record and
      // nothing else.
      {.name = "AnOlderLongerReportIsCutAfterTheFirstRecord",
       .setUp =
           [](Scene& s) {
             s.folder.write("DATOS.DAT", exampleInput());
             s.folder.write("RESULTS.DAT", std::string(100000, 'o'));
           },
       .posix = Ending{0},
       .win32 = Ending{0},
       .files =
           [](const TempFolder& f) {
             const std::string report = f.read("RESULTS.DAT");
             EXPECT_EQ(report, exampleReport());
             EXPECT_TRUE(allRecordsEndInCrLf(report));
             ASSERT_FALSE(splitRecords(report).empty());
             EXPECT_EQ(splitRecords(report)[0], kVersionRecord);
           }},
      {.name = "EveryRecordEndsInCrLf",
       .setUp = [](Scene& s) { s.folder.write("DATOS.DAT", exampleInput()); },
       .posix = Ending{0},
       .win32 = Ending{0},
       .files =
           [](const TempFolder& f) {
             const std::string report = f.read("RESULTS.DAT");
             EXPECT_TRUE(allRecordsEndInCrLf(report)) << report;
           }},
  };
  std::vector<Case> here;
  for (const Case& c : all) {
    if ((kSystem == System::Win32 ? c.win32 : c.posix).has_value())
      here.push_back(c);
  }
  return here;
}

class ProgramFiles : public ::testing::TestWithParam<Case> {};

TEST_P(ProgramFiles, EndAsTheSystemDoes) {
  const Case& c = GetParam();
  const Ending& ending = *(kSystem == System::Win32 ? c.win32 : c.posix);
  TempFolder folder;
  Scene scene{folder, {}, nullptr, ""};
  if (c.setUp)
    c.setUp(scene);
  if (!scene.skip.empty())
    GTEST_SKIP() << scene.skip;
  std::vector<std::string> command = scene.prefix;
  for (const std::string& word : targetCommand(kProgram))
    command.push_back(word);
  const ChildOutcome run = runProgram(command, folder.path());
  scene.hold.reset();
  if (ending.status == 0) {
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  } else {
    std::string message = ending.message;
    message.replace(message.find('@'), 1, folder.file(""));
    expectDiagnostic(run, ending.status, message);
    const auto lines = splitLines(run.err);
    if (lines.size() >= 3) {
      EXPECT_EQ(lines[2].substr(0, kImage.size()), kImage) << run.err;
    }
  }
  if (c.files)
    c.files(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFiles, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

}  // namespace
