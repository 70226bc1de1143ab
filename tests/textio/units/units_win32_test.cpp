// The unit layer on Windows: the failure number of each reason the system
// gives for refusing a file, and the openings that end a run, in children of
// their own (under wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "support/program_run.h"
#include "support/scratch_folder_test.h"
#include "textio/units/platform.h"
#include "textio/units/units.h"

namespace {

using test_support::TempFolder;
using ::testing::ExitedWithCode;

TEST(OpenFailureNumber, EachReasonOfTheSystemHasItsFailure) {
  const struct {
    DWORD reason;
    int failure;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 29},      {ERROR_PATH_NOT_FOUND, 29},
      {ERROR_ACCESS_DENIED, 9},        {ERROR_SHARING_VIOLATION, 9},
      {ERROR_LOCK_VIOLATION, 9},       {ERROR_WRITE_PROTECT, 9},
      {ERROR_TOO_MANY_OPEN_FILES, 30}, {ERROR_INVALID_DRIVE, 42},
      {ERROR_NOT_READY, 42},           {ERROR_BAD_UNIT, 42},
      {ERROR_DEV_NOT_EXIST, 42},       {ERROR_BAD_NETPATH, 42},
      {ERROR_INVALID_NAME, 43},        {ERROR_FILENAME_EXCED_RANGE, 43},
      {ERROR_BAD_PATHNAME, 43},        {ERROR_DISK_FULL, 30},
      {ERROR_INVALID_PARAMETER, 30},   {ERROR_GEN_FAILURE, 30},
  };
  for (const auto& c : cases)
    EXPECT_EQ(textio::units_platform::openFailureNumber(c.reason), c.failure)
        << "reason " << c.reason;
}

// Each opening in a child of its own, in a scratch folder as its current
// folder: the exit status and the diagnostic's head are the failure's.
class Opening : public test_support::ScratchFolderTest {
 protected:
  void TearDown() override {
    textio::closeUnits();
    ScratchFolderTest::TearDown();
  }
};

TEST_F(Opening, NamesTheSystemRefusesEndWithTheirFailure) {
  const std::string overLong(300, 'n');
  const std::string farTooLong(40000, 'n');
  const struct {
    const char* what;
    std::string name;
    int failure;
    const char* message;
  } cases[] = {
      {"missing file", "NOSUCH.DAT", 29, "file not found, unit 1, file "},
      {"missing folder", "nosuch\\DATOS.DAT", 29, "file not found, unit 1, file "},
      {"missing drive", "Q:\\DATOS.DAT", 42, "no such device, unit 1, file "},
      {"character not allowed in a name", "DA<TOS.DAT", 43,
       "file name specification error, unit 1, file "},
      {"control character", "DA\x01TOS.DAT", 43, "file name specification error, unit 1, file "},
      {"name of 256 characters", std::string(256, 'n'), 43,
       "file name specification error, unit 1, file "},
      {"folder name of 256 characters", std::string(256, 'n') + "\\DATOS.DAT", 43,
       "file name specification error, unit 1, file "},
      {"name of 300 characters", overLong, 43, "file name specification error, unit 1, file "},
      {"name of 40,000 characters", farTooLong, 43, "file name specification error, unit 1, file "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        textio::openUnit(textio::kInputUnit, c.name.c_str(), textio::OpenStatus::Old),
        ExitedWithCode(c.failure),
        std::string("textio: severe \\(") + std::to_string(c.failure) + "\\): " + c.message);
  }
}

// The longest name a file system takes.
TEST_F(Opening, ANameOf255CharactersOpens) {
  const std::string longest(255, 'n');
  textio::openUnit(textio::kReportUnit, longest.c_str(), textio::OpenStatus::Unknown);
  textio::closeUnits();
  EXPECT_TRUE(folder_.exists(longest));
}

// The new file beside MOHR.SVG is the name, a dot and a number: the process
// number times 100 plus the attempt. A name already taken is passed over, 100
// attempts in all; the new file is gone once the units are closed before the
// normal end (as at a failure), the older file whole.
constexpr int kPictureUnit = 3;

std::string freshName(unsigned attempt) {
  return "MOHR.SVG." + std::to_string(GetCurrentProcessId() * 100ull + attempt);
}

void takeFreshNames(const TempFolder& folder, unsigned count) {
  for (unsigned attempt = 0; attempt < count; ++attempt)
    folder.write(freshName(attempt), "taken\n");
}

TEST_F(Opening, ANewFileNameTakenIsTriedAgain) {
  folder_.write("MOHR.SVG", "the older picture\n");
  takeFreshNames(folder_, 99);
  textio::openUnit(kPictureUnit, "MOHR.SVG", textio::OpenStatus::Replace);
  EXPECT_TRUE(folder_.exists(freshName(99)));
  EXPECT_EQ(folder_.entries().size(), 101u);
  textio::appendRecord(kPictureUnit, "part", 4);
  textio::closeUnits();
  EXPECT_FALSE(folder_.exists(freshName(99))) << "the new file was left behind";
  EXPECT_EQ(folder_.read("MOHR.SVG"), "the older picture\n");
  for (unsigned attempt = 0; attempt < 99; ++attempt)
    EXPECT_EQ(folder_.read(freshName(attempt)), "taken\n") << attempt;
}

TEST_F(Opening, EveryNewFileNameTakenIsAnOpenFailure) {
  EXPECT_EXIT(
      {
        takeFreshNames(folder_, 100);
        textio::openUnit(kPictureUnit, "MOHR.SVG", textio::OpenStatus::Replace);
      },
      ExitedWithCode(30), "textio: severe \\(30\\): open failure, unit 3, file ");
}

// A pipe whose writer has gone ends like a file: the system's "broken pipe"
// is the end of the input, not a read error.
TEST_F(Opening, APipeWhoseWriterLeftEndsLikeAFile) {
  EXPECT_EXIT(
      {
        const std::string name = "\\\\.\\pipe\\units-test-" + std::to_string(GetCurrentProcessId());
        const HANDLE server =
            CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                             4096, 0, nullptr);
        if (server == INVALID_HANDLE_VALUE)
          _exit(3);
        std::thread writer([server] {
          ConnectNamedPipe(server, nullptr);
          DWORD written = 0;
          WriteFile(server, "1, 2, 3\n", 8, &written, nullptr);
          FlushFileBuffers(server);
          CloseHandle(server);
        });
        textio::openUnit(textio::kInputUnit, name.c_str(), textio::OpenStatus::Old);
        std::string read;
        char chunk[4];
        while (const std::size_t n = textio::readUnitBytes(textio::kInputUnit, chunk, sizeof chunk))
          read.append(chunk, n);
        writer.join();
        _exit(read == "1, 2, 3\n" ? 0 : 4);
      },
      ExitedWithCode(0), "");
}

TEST_F(Opening, AFolderIsRefusedWith9) {
  ASSERT_TRUE(CreateDirectoryW(L"DATOS.DAT", nullptr));
  EXPECT_EXIT(textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old),
              ExitedWithCode(9), "textio: severe \\(9\\): permission to access file denied");
}

TEST_F(Opening, AFileAnotherProgramHoldsAloneIsRefusedWith9) {
  const HANDLE held = CreateFileW(L"RESULTS.DAT", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EXIT(textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown),
              ExitedWithCode(9), "textio: severe \\(9\\): permission to access file denied");
  CloseHandle(held);
}

// The full path of the diagnostic is the system's, with its own separators.
TEST_F(Opening, TheDiagnosticNamesTheFullPath) {
  EXPECT_EXIT(textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old),
              ExitedWithCode(29),
              "file not found, unit 1, file " + folder_.filePattern("DATOS.DAT") + "\n");
}

// Bytes go to the file as they are: no CR before an LF, and 0x1A is data.
TEST_F(Opening, RecordsReachTheFileAsBytesWithOneCutOfTheOldTail) {
  folder_.write("RESULTS.DAT", std::string(500, 'o'));
  textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);
  const char first[] = "a\nb\x1A";
  textio::appendRecord(textio::kReportUnit, first, 4);
  const char second[] = "second";
  textio::appendRecord(textio::kReportUnit, second, std::strlen(second));
  // Another program may read the report while the run has it open.
  EXPECT_EQ(folder_.read("RESULTS.DAT"), std::string("a\nb\x1A\r\nsecond\r\n"));
  textio::closeUnits();
  EXPECT_EQ(folder_.read("RESULTS.DAT"), std::string("a\nb\x1A\r\nsecond\r\n"));
}

// The longest record goes out whole; one byte more is failure 38.
TEST_F(Opening, TheLongestRecordIsWrittenAndALongerOneIsFailure38) {
  const std::string longest(64 * 1024 - 2, 'L');
  textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);
  textio::appendRecord(textio::kReportUnit, longest.data(), longest.size());
  EXPECT_EQ(folder_.read("RESULTS.DAT"), longest + "\r\n");
  const std::string longer(longest.size() + 1, 'L');
  EXPECT_EXIT(textio::appendRecord(textio::kReportUnit, longer.data(), longer.size()),
              ExitedWithCode(38), "textio: severe \\(38\\): error during write, unit 2");
}

// NUL takes the records but cannot be cut: the first record is no failure.
TEST_F(Opening, ADeviceTakesRecordsWithoutACut) {
  EXPECT_EXIT(
      {
        textio::openUnit(textio::kReportUnit, "NUL", textio::OpenStatus::Unknown);
        textio::appendRecord(textio::kReportUnit, "x", 1);
        textio::appendRecord(textio::kReportUnit, "y", 1);
        textio::finishRun();
      },
      ExitedWithCode(0), "");
}

}  // namespace
