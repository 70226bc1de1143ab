// The records of DATOS.DAT read into the run state: the head (records 1 to
// 12) and the rest (13 to 18), as hand-written files vary them.
#include "analysis/input_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/report_texts.h"
#include "analysis/run_state.h"
#include "analysis/tensor_kind.h"
#include "support/reader_input.h"

namespace {

using reader_test::messageFor;
using ::testing::ExitedWithCode;

// The example file, one string a record.
std::vector<std::string> exampleRecords(const std::string& caseType = "3") {
  // Record n is element n - 1, which the tests rely on when they replace one: records[7] is the
  // units label of record 8. Data stand in records 6, 8, 10 to 12, 14, 16 and 18, between
  // headings. Values are separated by commas in some records and by blanks in others.
  return {"TENSOR STATE",  "remark 2", "remark 3", "remark 4",    "remark 5",  caseType,
          "units:",        "MPa",      "tensor:",  "50, 20, -10", "20 30 0",   "-10, 0, 40",
          "first vector:", "1, 1, 1",  "second:",  "0, 0, 1",     "E and nu:", "200000, 0.3"};
}

// The last record gets its line end too, so a file made here does not stop in the middle of a
// line.
std::string joined(const std::vector<std::string>& records, const char* lineEnd = "\n") {
  std::string file;
  for (const std::string& r : records)
    file += r + lineEnd;
  return file;
}

// Gives each test a state and the means to fill it from a list of records. A test edits a copy of
// the example records, reads it, and compares state_.
class InputFile : public reader_test::InputFolder {
 protected:
  // Closing the units and resetting the state let one test read several files in a row, with no
  // value left over from the one before. The head must be read before the rest, which goes on at
  // record 13.
  void read(const std::vector<std::string>& records, const char* lineEnd = "\n") {
    textio::closeUnits();
    state_ = analysis::RunState{};
    openInput(joined(records, lineEnd));
    analysis::readInputHead(state_);
    analysis::readInputRest(state_);
  }

  // Stops after record 12, so a test can expect the failure of readInputRest on its own.
  void readHead(const std::vector<std::string>& records) {
    textio::closeUnits();
    state_ = analysis::RunState{};
    openInput(joined(records));
    analysis::readInputHead(state_);
  }

  // The length is given explicitly because the label is a fixed-size field filled up with blanks,
  // as in "MPa" followed by seven of them.
  std::string units() const { return std::string(state_.units, analysis::kUnitsLength); }

  void expectExampleValues() const {
    const float rows[3][3] = {{50, 20, -10}, {20, 30, 0}, {-10, 0, 40}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(state_.tensor(i, j), rows[i - 1][j - 1]) << i << j;
    EXPECT_EQ(state_.firstVector(1), 1.0f);
    EXPECT_EQ(state_.firstVector(2), 1.0f);
    EXPECT_EQ(state_.firstVector(3), 1.0f);
    EXPECT_EQ(state_.secondVector(1), 0.0f);
    EXPECT_EQ(state_.secondVector(2), 0.0f);
    EXPECT_EQ(state_.secondVector(3), 1.0f);
  }

  analysis::RunState state_{};
};

TEST_F(InputFile, ExampleFile) {
  read(exampleRecords());
  EXPECT_EQ(state_.caseType, 3);
  EXPECT_EQ(units(), "MPa       ");
  expectExampleValues();
  EXPECT_EQ(state_.youngModulus, 200000.0f);
  EXPECT_EQ(state_.poissonRatio, 0.3f);
}

TEST_F(InputFile, SameValuesWithCrLfEmptyRemarksAndTabs) {
  std::vector<std::string> records = exampleRecords();
  // These are the remark and heading records. Even when empty they must still count as records, or
  // the data after them would be read from the wrong lines.
  for (int i : {0, 1, 2, 3, 4, 6, 8, 12, 14, 16})
    records[i] = "";
  // Tabs alone separate the numbers here, and the leading one must not count as an empty first
  // value.
  records[10] = "\t20\t30\t0\t";
  read(records, "\r\n");
  EXPECT_EQ(state_.caseType, 3);
  EXPECT_EQ(units(), "MPa       ");
  expectExampleValues();
  EXPECT_EQ(state_.poissonRatio, 0.3f);
}

TEST_F(InputFile, CaseTypeChoosesTheKindAndItsNames) {
  // Both names fill 13 characters, the shorter one with blanks, and the comparisons below use
  // exactly that length.
  const char stress[] = "ESFUERZOS    ";
  const char strain[] = "DEFORMACIONES";
  struct Names {
    const char* caseType;
    bool stress;
    const char* tensorName;
    const char* convertedName;
  };
  for (const Names& n : {Names{"1", true, stress, strain}, Names{"2", false, strain, stress},
                         Names{"3", true, stress, strain}, Names{"4", false, strain, stress}}) {
    SCOPED_TRACE(n.caseType);
    read(exampleRecords(n.caseType));
    const analysis::TensorKind& kind = analysis::kindOfCase(state_.caseType);
    EXPECT_EQ(kind.stress, n.stress);
    EXPECT_EQ(std::string(kind.texts->name, 13), std::string(n.tensorName, 13));
    EXPECT_EQ(std::string(kind.converted->texts->name, 13), std::string(n.convertedName, 13));
    // Following the link twice must lead back to the same object.
    EXPECT_EQ(kind.converted->converted, &kind);
  }
}

TEST_F(InputFile, FourNumbersOnATensorRecord) {
  std::vector<std::string> records = exampleRecords();
  // A row takes three numbers; the fourth is dropped with the rest of its record, and the next row
  // starts on a new one.
  records[9] = "50, 20, -10, 99";
  read(records);
  expectExampleValues();
}

TEST_F(InputFile, RowOverTwoRecordsShiftsTheLaterRecords) {
  std::vector<std::string> records = exampleRecords();
  records[9] = "50, 20";
  // A row that lacks a number goes on into the next record. The insertion moves the later records
  // down by one, so E and nu are still found, now in record 19.
  records.insert(records.begin() + 10, "-10");
  read(records);
  expectExampleValues();
  EXPECT_EQ(state_.youngModulus, 200000.0f);
}

TEST_F(InputFile, FileEndingAfterRecord16) {
  readTraceInformation();
  // Case types 1 and 2 get through without the elastic constants, and E keeps the zero of a fresh
  // state.
  for (const char* caseType : {"1", "2"}) {
    SCOPED_TRACE(caseType);
    std::vector<std::string> records = exampleRecords(caseType);
    records.resize(16);
    read(records);  // completes
    expectExampleValues();
    EXPECT_EQ(state_.youngModulus, 0.0f);
  }
  for (const char* caseType : {"3", "4"}) {
    SCOPED_TRACE(caseType);
    std::vector<std::string> records = exampleRecords(caseType);
    records.resize(16);
    // The head has to succeed in the test process itself; EXPECT_EXIT then runs only the second
    // read in a child process, which ends with code 24.
    readHead(records);
    EXPECT_EXIT(analysis::readInputRest(state_), ExitedWithCode(24), messageFor(24));
  }
}

TEST_F(InputFile, UnitsLabels) {
  struct Label {
    const char* record;
    const char* units;
  };
  // Labels are cut to ten characters. Without quotes a slash or a comma ends the text, so kN/m2
  // gives kN; within quotes both the slash and inner blanks are kept, and blanks before the
  // opening quote are skipped.
  for (const Label& l : {Label{"Kilopascales", "Kilopascal"}, Label{"kN/m2", "kN        "},
                         Label{"'kN/m2'", "kN/m2     "}, Label{"  'N / mm2' ", "N / mm2   "},
                         Label{"MPa, GPa", "MPa       "}}) {
    SCOPED_TRACE(l.record);
    std::vector<std::string> records = exampleRecords();
    records[7] = l.record;
    read(records);
    EXPECT_EQ(units(), l.units);
    expectExampleValues();  // the next read starts at record 9 whatever the label held
  }
}

TEST_F(InputFile, CaseTypeWithAFractionIsCut) {
  // The fraction is cut, not rounded: 3.99 gives 3 rather than 4, and 0.3E1 is 3 written with an
  // exponent.
  for (const char* caseType : {"3.0", "3.7", "3.99", "+3", "3E0", "0.3E1"}) {
    SCOPED_TRACE(caseType);
    read(exampleRecords(caseType));
    EXPECT_EQ(state_.caseType, 3);
    EXPECT_EQ(state_.poissonRatio, 0.3f);
  }
}

TEST_F(InputFile, CaseTypeOutsideOneToFourIsRefused) {
  readTraceInformation();
  // The fraction of 0.5 is cut to give 0, which is refused like the plain 0. A comma, 1* and a
  // slash supply no value, so they can't give a case type from 1 to 4 either.
  for (const char* caseType : {"0", "5", "-1", "0.5", ",", "1*", "/", "2147483647"}) {
    SCOPED_TRACE(caseType);
    std::vector<std::string> records = exampleRecords(caseType);
    textio::closeUnits();
    state_ = analysis::RunState{};
    openInput(joined(records));
    EXPECT_EXIT(analysis::readInputHead(state_), ExitedWithCode(64), messageFor(64));
  }
}

TEST_F(InputFile, NullElasticConstantsLeaveZero) {
  std::vector<std::string> records = exampleRecords();
  // The leading comma skips E and leaves it at zero. In the second file the slash ends the read
  // after E, so nu is the one left at zero.
  records[17] = ", 0.3";
  read(records);
  EXPECT_EQ(state_.youngModulus, 0.0f);
  EXPECT_EQ(state_.poissonRatio, 0.3f);
  records[17] = "200000 /";
  read(records);
  EXPECT_EQ(state_.youngModulus, 200000.0f);
  EXPECT_EQ(state_.poissonRatio, 0.0f);
}

TEST_F(InputFile, FailuresInTheRecords) {
  readTraceInformation();
  struct Bad {
    int record;  // 1-based
    const char* text;
    int failure;
  };
  // Code 59 goes with malformed text such as 20 x 0 or an unclosed quote. Code 64 goes with items
  // of the wrong type, such as T for a number, and with 1E39, beyond the largest 32-bit real of
  // about 3.4E38.
  for (const Bad& b :
       {Bad{6, "one", 59}, Bad{6, "T", 64}, Bad{8, "'MPa", 59}, Bad{11, "20 x 0", 59},
        Bad{14, "1 1 '1'", 64}, Bad{18, "2E5 .3.", 59}, Bad{18, "1E39 0.3", 64}}) {
    SCOPED_TRACE(b.text);
    std::vector<std::string> records = exampleRecords();
    records[static_cast<std::size_t>(b.record - 1)] = b.text;
    textio::closeUnits();
    state_ = analysis::RunState{};
    openInput(joined(records));
    // Both reads run in the child process, because the bad record may lie in the head (6, 8, 11)
    // or in the rest (14, 18).
    EXPECT_EXIT(
        {
          analysis::readInputHead(state_);
          analysis::readInputRest(state_);
        },
        ExitedWithCode(b.failure), messageFor(b.failure));
  }
}

}  // namespace
