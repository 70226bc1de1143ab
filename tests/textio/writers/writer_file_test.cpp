// Both writers through unit 2: one record per call, CR LF after each,
// nothing trimmed.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/child_run.h"
#include "support/scratch_folder_test.h"
#include "textio/units/units.h"
#include "textio/writers/fixed_layout_writer.h"
#include "textio/writers/free_format_writer.h"
#include "textio/writers/layouts.h"
#include "writer_test_support.h"

namespace {

using writer_test::real;
using writer_test::text;

// Checks on real file bytes what the free-format and fixed-layout writers produce when they share
// the report unit. The fixture leaves an old RESULTS.DAT behind and opens the unit on it, the test
// writes records through both writers in turn, and contents() closes the units and reads the file
// back. The unit is shared state, so nothing more can be written once contents() has run.
class ReportFileTest : public test_support::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // Old contents are cut off at the first record written.
    std::FILE* old = std::fopen("RESULTS.DAT", "wb");
    // These 300 bytes outnumber what the test writes, so an old tail left in place would show up
    // as trailing 'o's in the comparison.
    std::fputs(std::string(300, 'o').c_str(), old);
    std::fclose(old);
    textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);
  }
  void TearDown() override {
    // After contents() this is a second close, so closeUnits() has to accept having nothing open.
    textio::closeUnits();
    ScratchFolderTest::TearDown();
  }
  std::string contents() {
    textio::closeUnits();
    std::string bytes;
    // Binary mode keeps each CR LF as two bytes on platforms that translate line ends.
    std::FILE* f = std::fopen("RESULTS.DAT", "rb");
    for (int c; (c = std::fgetc(f)) != EOF;)
      bytes += static_cast<char>(c);
    std::fclose(f);
    return bytes;
  }
};

TEST_F(ReportFileTest, RecordsReachTheFileWithCrLf) {
  textio::writeRecord({});
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the A
  // would join \xCD.
  textio::writeRecord({text("VERSI\xD3N DEL D\xCD"
                            "A:"),
                       text("13/08/2024   ")});
  textio::writeRecord({real("-0.0")});
  textio::writeRecord({text(std::string(80, 'a').c_str())});
  textio::writeFixedRecord(textio::LayoutUnitVector, {real("0.6"), text("i+"), real("0.0"),
                                                      text("j+"), real("-0.8"), text("k")});
  // The layout has three fields, so the fourth item gets a second record. It is the smallest
  // subnormal, which shows as zero at eight decimals.
  textio::writeFixedRecord(textio::LayoutInputTensorRow,
                           {real("1.0"), real("2.0"), real("3.0"), real("0x00000001")});
  EXPECT_EQ(contents(), std::string(" \r\n") + test_support::kVersionRecord +
                            "\r\n"
                            "  0.0000000E+00\r\n"
                            " " +
                            std::string(79, 'a') +
                            "\r\n"
                            " a\r\n"
                            "  0.600000 i+  0.000000 j+ -0.800000  k\r\n"
                            "        1.00000000        2.00000000        3.00000000\r\n"
                            "        0.00000000\r\n");
}

}  // namespace
