// Bad input end to end: the run stops at the failing read with its diagnostic
// and exit status, and RESULTS.DAT holds exactly the records written before
// it: the version record alone for records 1 to 12, the whole opening section
// too for records 13 to 18 (7 records for case types 1 and 3, which write the
// units record, 6 for case types 2 and 4). The inputs come in two kinds: an
// identity tensor with LF line ends, and a full tensor with CR LF line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/input_text.h"
#include "support/program_run.h"

namespace {

using test_support::kVersionRecord;
using test_support::runTensorstate;
using test_support::splitRecords;

using TensorRecords = std::vector<std::string>;

const TensorRecords kIdentity = {"        1.00000000        0.00000000        0.00000000",
                                 "        0.00000000        1.00000000        0.00000000",
                                 "        0.00000000        0.00000000        1.00000000"};
const TensorRecords kExampleTensor = {"       50.00000000       20.00000000      -10.00000000",
                                      "       20.00000000       30.00000000        0.00000000",
                                      "      -10.00000000        0.00000000       40.00000000"};

// The opening section of an input with the units MPa and the given tensor.
std::vector<std::string> openingSection(int caseType, const TensorRecords& tensor = kIdentity) {
  std::vector<std::string> records = {kVersionRecord};
  const bool stress = caseType == 1 || caseType == 3;
  records.push_back(std::string(" RESOLVIENDO PARA EL TENSOR  ") +
                    (stress ? "ESFUERZOS    " : "DEFORMACIONES"));
  if (stress)
    records.push_back(" unidades:MPa       ");
  records.insert(records.end(), tensor.begin(), tensor.end());
  records.push_back(" VECTOR UNITARIO");
  return records;
}

std::vector<std::string> exampleOpening(int caseType) {
  return openingSection(caseType, kExampleTensor);
}

// An input of the given case type up to and including `lines` lines, with
// `replaced` put in place of line `at` (1-based) when `at` is not 0.
std::string input(int caseType, int lines, int at = 0, const std::string& replaced = "") {
  return test_support::inputText(caseType, {"1 0 0", "0 1 0", "0 0 1"}, lines, at, replaced);
}

// A full input of the given case type with CR LF line ends and the tensor
// 50 20 -10 / 20 30 0 / -10 0 40, with record `record` (1-based) replaced by
// `text`, or the file cut before it when `text` is null.
std::string example(int caseType, int record, const char* text) {
  std::vector<std::string> records = {
      "TENSOR STATE",  "remark 2", "remark 3", "remark 4",    "remark 5",  std::to_string(caseType),
      "units:",        "MPa",      "tensor:",  "50, 20, -10", "20 30 0",   "-10, 0, 40",
      "first vector:", "1, 1, 1",  "second:",  "0, 0, 1",     "E and nu:", "200000, 0.3"};
  const std::size_t at = static_cast<std::size_t>(record - 1);
  if (text == nullptr)
    records.resize(at);
  else
    records[at] = text;
  std::string datos;
  for (const std::string& r : records)
    datos += r + "\r\n";
  return datos;
}

struct BadInput {
  const char* what;
  std::string datos;
  int failure;
  const char* message;
  std::vector<std::string> report;
};

void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.what;
}

class BadInputRun : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputRun, StopsAtTheFailingRead) {
  const BadInput& c = GetParam();
  const auto outcome = runTensorstate(&c.datos);
  EXPECT_EQ(outcome.exitStatus, c.failure);
  EXPECT_EQ(outcome.stdoutText, "");
  const std::string firstLine = outcome.stderrText.substr(0, outcome.stderrText.find('\n'));
  const std::string head =
      "textio: severe (" + std::to_string(c.failure) + "): " + c.message + ", unit 1, file ";
  EXPECT_EQ(firstLine.substr(0, head.size()), head);
  // The full path name, as the system spells it.
  EXPECT_TRUE(std::filesystem::path(outcome.inputPath).is_absolute()) << outcome.inputPath;
  EXPECT_EQ(firstLine, head + outcome.inputPath);
  EXPECT_EQ(splitRecords(outcome.report), c.report);
  EXPECT_TRUE(outcome.report.ends_with("\r\n"));
  EXPECT_EQ(outcome.datos, c.datos) << "DATOS.DAT changed";
}

constexpr char kEnd[] = "end-of-file during read";
constexpr char kSyntax[] = "list-directed I/O syntax error";
constexpr char kConversion[] = "input conversion error";

INSTANTIATE_TEST_SUITE_P(
    Failures, BadInputRun,
    testing::Values(
        BadInput{"empty file", "", 24, kEnd, {kVersionRecord}},
        BadInput{"ends before the case type", input(1, 5), 24, kEnd, {kVersionRecord}},
        BadInput{"ends in the tensor", input(1, 11), 24, kEnd, {kVersionRecord}},
        BadInput{"case type a word", input(1, 6, 6, "cuatro"), 59, kSyntax, {kVersionRecord}},
        BadInput{
            "case type a logical value", input(1, 18, 6, "T"), 64, kConversion, {kVersionRecord}},
        BadInput{"case type out of range", input(5, 18), 64, kConversion, {kVersionRecord}},
        BadInput{"case type zero", input(0, 18), 64, kConversion, {kVersionRecord}},
        BadInput{"case type a null value", input(1, 18, 6, ","), 64, kConversion, {kVersionRecord}},
        BadInput{"units never closed", input(1, 18, 8, "'MPa"), 59, kSyntax, {kVersionRecord}},
        BadInput{"tensor entry a word", input(3, 18, 11, "0 uno 0"), 59, kSyntax, {kVersionRecord}},
        BadInput{"tensor entry too large",
                 input(2, 18, 12, "0 0 1E39"),
                 64,
                 kConversion,
                 {kVersionRecord}},
        BadInput{"first vector a word", input(1, 18, 14, "x y z"), 59, kSyntax, openingSection(1)},
        BadInput{"second vector a text", input(2, 18, 16, "'0' 0 1"), 64, kConversion,
                 openingSection(2)},
        BadInput{"ends before the second vector", input(2, 15), 24, kEnd, openingSection(2)},
        BadInput{"conversion case ends before E", input(3, 16), 24, kEnd, openingSection(3)},
        BadInput{"E two signs", input(4, 18, 18, "--2 0.3"), 59, kSyntax, openingSection(4)},
        BadInput{"nu too large", input(3, 18, 18, "200000 -4E38"), 64, kConversion,
                 openingSection(3)},
        // Every value holds at most 2049 characters.
        BadInput{"units of 2050 characters",
                 input(1, 18, 8, std::string(2050, 'k')),
                 59,
                 kSyntax,
                 {kVersionRecord}},
        BadInput{"delimited units of 2050 characters",
                 input(3, 18, 8, "'" + std::string(2050, 'k') + "'"),
                 59,
                 kSyntax,
                 {kVersionRecord}},
        BadInput{"vector entry of 2050 characters",
                 input(1, 18, 16, "0 0 " + std::string(2049, '0') + "1"), 59, kSyntax,
                 openingSection(1)},
        // Integer-looking, but not digits alone.
        BadInput{"case type with an exponent and no letter",
                 input(1, 18, 6, "40-1"),
                 64,
                 kConversion,
                 {kVersionRecord}},
        BadInput{"case type 1+0", input(1, 18, 6, "1+0"), 64, kConversion, {kVersionRecord}},
        // A repeated value may not be a repeat count itself.
        BadInput{"units a repeat of a repeat count",
                 input(1, 18, 8, "2*3*x"),
                 59,
                 kSyntax,
                 {kVersionRecord}},
        BadInput{"second vector a repeat of a repeat count", input(2, 18, 16, "3*4*5"), 59, kSyntax,
                 openingSection(2)},
        // The full tensor with CR LF line ends.
        BadInput{
            "file ends in the remarks (CR LF)", example(1, 3, nullptr), 24, kEnd, {kVersionRecord}},
        BadInput{"case type a word (CR LF)", example(1, 6, "uno"), 59, kSyntax, {kVersionRecord}},
        BadInput{
            "case type a logical (CR LF)", example(1, 6, "T"), 64, kConversion, {kVersionRecord}},
        BadInput{"case type 0 (CR LF)", example(1, 6, "0"), 64, kConversion, {kVersionRecord}},
        BadInput{"case type 5 (CR LF)", example(3, 6, "5"), 64, kConversion, {kVersionRecord}},
        BadInput{"case type null (CR LF)", example(3, 6, ", 3"), 64, kConversion, {kVersionRecord}},
        BadInput{"case type too large (CR LF)",
                 example(3, 6, "2147483648"),
                 64,
                 kConversion,
                 {kVersionRecord}},
        BadInput{
            "units never closed (CR LF)", example(1, 8, "'MPa"), 59, kSyntax, {kVersionRecord}},
        BadInput{"tensor entry a word (CR LF)",
                 example(2, 11, "20 veinte 0"),
                 59,
                 kSyntax,
                 {kVersionRecord}},
        BadInput{"tensor entry too large (CR LF)",
                 example(4, 12, "-10, 0, 1E39"),
                 64,
                 kConversion,
                 {kVersionRecord}},
        BadInput{
            "file ends in the tensor (CR LF)", example(3, 12, nullptr), 24, kEnd, {kVersionRecord}},
        BadInput{"first vector a word, case 1 (CR LF)", example(1, 14, "1, uno, 1"), 59, kSyntax,
                 exampleOpening(1)},
        BadInput{"first vector a word, case 2 (CR LF)", example(2, 14, "1, uno, 1"), 59, kSyntax,
                 exampleOpening(2)},
        BadInput{"second vector a text, case 3 (CR LF)", example(3, 16, "0 0 '1'"), 64, kConversion,
                 exampleOpening(3)},
        BadInput{"second vector a text, case 4 (CR LF)", example(4, 16, "0 0 '1'"), 64, kConversion,
                 exampleOpening(4)},
        BadInput{"file ends before the vectors, case 1 (CR LF)", example(1, 13, nullptr), 24, kEnd,
                 exampleOpening(1)},
        BadInput{"file ends after record 16, case 3 (CR LF)", example(3, 17, nullptr), 24, kEnd,
                 exampleOpening(3)},
        BadInput{"file ends after record 16, case 4 (CR LF)", example(4, 17, nullptr), 24, kEnd,
                 exampleOpening(4)},
        BadInput{"E a logical, case 3 (CR LF)", example(3, 18, "F 0.3"), 64, kConversion,
                 exampleOpening(3)},
        BadInput{"nu two signs, case 4 (CR LF)", example(4, 18, "200000, +-0.3"), 59, kSyntax,
                 exampleOpening(4)}),
    [](const testing::TestParamInfo<BadInput>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
          ch = '_';
      return name;
    });

// Values of 2049 characters, the most a value holds, are read: the units
// keep their first 10, a number its value.
TEST(LongInput, ValuesOfTheLongestLengthAreRead) {
  const std::string one = std::string(2048, '0') + "1";
  std::string datos = input(1, 18, 8, std::string(2049, 'k'));
  datos.replace(datos.find("1 0 0"), 5, one + " 0 0");
  const auto outcome = runTensorstate(&datos);
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.stderrText;
  const std::vector<std::string> records = splitRecords(outcome.report);
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(records[2], " unidades:kkkkkkkkkk");
  EXPECT_EQ(records[3], "        1.00000000        0.00000000        0.00000000");
}

// A file that ends after the second vector is complete for case types 1 and 2,
// with either kind of input.
TEST(ShortInput, CaseTypesWithoutConversionNeedNoElasticConstants) {
  for (int caseType : {1, 2}) {
    const std::string datos = input(caseType, 16);
    const auto outcome = runTensorstate(&datos);
    EXPECT_EQ(outcome.exitStatus, 0) << "case type " << caseType;
    EXPECT_EQ(splitRecords(outcome.report).size(), caseType == 1 ? 39u : 38u);
  }
}

TEST(ReaderProcess, CaseTypesOneAndTwoNeedNoRecordsAfter16) {
  for (int caseType : {1, 2}) {
    SCOPED_TRACE(caseType);
    const std::string datos = example(caseType, 17, nullptr);
    const auto outcome = runTensorstate(&datos);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.stderrText, "");
    EXPECT_GT(splitRecords(outcome.report).size(), 8u);
    EXPECT_EQ(splitRecords(outcome.report).size(), caseType == 1 ? 39u : 38u);
  }
}

}  // namespace
