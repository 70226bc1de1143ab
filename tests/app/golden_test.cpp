// Whole reports compared byte for byte with golden files. Each folder under
// tests/golden and examples/ holding DATOS.DAT and RESULTS.DAT is one case;
// its DATOS.DAT says in its remark lines what it covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::runTensorstate;
using test_support::splitRecords;

// Looks only at the direct subfolders of the two roots. A folder with just one of the two files is
// passed over without a failure, so a misspelt RESULTS.DAT silently drops its case.
std::vector<std::string> goldenFolders() {
  std::vector<std::string> folders;
  for (const char* root : {GOLDEN_DIR, EXAMPLES_DIR}) {
    for (const auto& entry : fs::directory_iterator(root)) {
      if (fs::exists(entry.path() / "DATOS.DAT") && fs::exists(entry.path() / "RESULTS.DAT"))
        folders.push_back(entry.path().string());
    }
  }
  // The order in which directory_iterator visits entries is unspecified; sorting keeps the order
  // of the cases the same from run to run.
  std::sort(folders.begin(), folders.end());
  return folders;
}

class GoldenReport : public testing::TestWithParam<std::string> {};

TEST_P(GoldenReport, MatchesByteForByte) {
  const std::string datos = readFile(GetParam() + "/DATOS.DAT");
  const std::string expected = readFile(GetParam() + "/RESULTS.DAT");
  const auto outcome = runTensorstate(&datos);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.stdoutText, "");
  EXPECT_EQ(outcome.stderrText, "");
  const auto got = splitRecords(outcome.report);
  const auto want = splitRecords(expected);
  // Stops at the shorter report, so neither index runs past its end; the size check after the loop
  // catches missing or extra records.
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    EXPECT_EQ(got[i], want[i]) << "record " << i + 1;
  EXPECT_EQ(got.size(), want.size());
  // Compares the raw bytes, so it also fails where the split records agree. EXPECT_TRUE on ==
  // keeps a failure from printing both whole reports.
  EXPECT_TRUE(outcome.report == expected) << "the report's bytes differ (line ends?)";
}

// The folders are listed when googletest registers the tests, before the first one runs.
INSTANTIATE_TEST_SUITE_P(Folders, GoldenReport, testing::ValuesIn(goldenFolders()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // Test names must be unique and hold only letters, digits and
                           // underscores. The root's own name goes in front, so equal folder names
                           // under the two roots stay apart; two names under one root that differ
                           // only in punctuation, such as a-b and a_b, would clash.
                           std::string name =
                               fs::path(info.param).parent_path().filename().string() + "_" +
                               fs::path(info.param).filename().string();
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                               '_');
                           return name;
                         });

// A strain tensor diag(0.5, 0.25, 0.125) in MPa with E = 2 and nu = 0: G = 1,
// 2G = 2, lambda = 0, I1 = 0.875, and the stress tensor diag(1, 0.5, 0.25).
// The second pass converts it back to the strain diagonal.
TEST(StrainToStressReport, ElasticSectionAndConversionBack) {
  // The tensor entries and E are powers of two, exact in binary, so the expected digits do not
  // hang on rounding.
  const std::string datos =
      "strain to stress, E = 2, nu = 0\n\n\n\n\n"
      "4\n\nMPa\n\n"
      "0.5 0 0\n0 0.25 0\n0 0 0.125\n\n"
      "1 1 1\n\n0 0 1\n\n"
      "2 0\n";
  const auto outcome = runTensorstate(&datos);
  ASSERT_EQ(outcome.exitStatus, 0);
  const auto records = splitRecords(outcome.report);
  // Must be an ASSERT, since the fixed indexes below reach 98. The count is 6 opening records, 32
  // of the first pass, 15 of its elastic section, 32 of the second pass and 14 of the closing
  // section.
  ASSERT_EQ(records.size(), 99u);
  // Opening 6 records, first pass 32: the elastic section starts at record 39.
  const std::vector<std::string> sectionF = {
      " _________________________",
      " CON TEORIA DE ELASTICIDAD",
      " ",
      " PROPIEDADES ELASTICAS:",
      " MODULO DE ELASTICIDAD:   2.000000     MPa       ",
      " MODULO DE RIGIDEZ AL CORTANTE:   1.000000     MPa       ",
      " RELACION DE POISSON:  0.0000000E+00",
      " LAMDA=  0.0000000E+00 MPa       ",
      " ",
      " ESFUERZOS A PARTIR DE DEFORMACIONES",
      " INVARIANTE LINEAL I1=  0.8750000    ",
      " TENSOR ESFUERZOS    MPa       ",
      "      0.10000000E+01      0.00000000E+00      0.00000000E+00",
      "      0.00000000E+00      0.50000000E+00      0.00000000E+00",
      "      0.00000000E+00      0.00000000E+00      0.25000000E+00",
  };
  for (size_t i = 0; i < sectionF.size(); ++i)
    EXPECT_EQ(records[38 + i], sectionF[i]) << "record F" << i + 1;

  // The second elastic section starts at index 6 + 32 + 15 + 32 = 85.
  EXPECT_EQ(records[85], " _________________________");
  EXPECT_EQ(records[94], " DEFORMACIONES A PARTIR DE ESFUERZOS");
  EXPECT_EQ(records[95], " TENSOR DEFORMACIONES");
  // With nu = 0 each strain is the stress over E: 1 / 2 = 0.5.
  EXPECT_EQ(records[96], "      0.50000000E+00      0.00000000E+00      0.00000000E+00");
  EXPECT_EQ(records[97], "      0.00000000E+00      0.25000000E+00      0.00000000E+00");
  EXPECT_EQ(records[98], "      0.00000000E+00      0.00000000E+00      0.12500000E+00");
}

}  // namespace
