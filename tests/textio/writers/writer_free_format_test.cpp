// The free-format writer: the 15-character real field and the record rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/writers/free_format_writer.h"
#include "writer_test_support.h"

namespace {

using textio::RecordItem;
using writer_test::real;
using writer_test::Records;
using writer_test::text;
using writer_test::value;

std::string freeField(const char* v) {
  char out[textio::kFreeFormatRealWidth];
  textio::formatFreeReal(value(v), out);
  return {out, sizeof out};
}

TEST(WriterTest, FreeFormatRealField) {
  const struct {
    const char* value;
    const char* field;
  } cases[] = {
      {"1.0", "   1.000000    "},
      {"-0.5", " -0.5000000    "},
      {"0.5", "  0.5000000    "},
      {"3.1415927", "   3.141593    "},
      {"100.0", "   100.0000    "},
      {"-123.456", "  -123.4560    "},
      {"123456.7", "   123456.7    "},
      {"9999999.0", "   9999999.    "},
      {"-9999999.0", "  -9999999.    "},
      {"1.0E7", "  1.0000000E+07"},
      {"1.0E10", "  1.0000000E+10"},
      {"-1.0E10", " -1.0000000E+10"},
      {"1.0E-5", "  9.9999997E-06"},  // stored 9.99999975E-6
      {"0.05", "  5.0000001E-02"},
      {"0.0", "  0.0000000E+00"},
      {"-0.0", "  0.0000000E+00"},
      // The float below 0.1 rounds to 0.1000000 at seven decimals: fixed form.
      {"0.099999994", "  0.1000000    "},
      // The threshold: 0.0999999493... rounds to 0.0999999, 0.0999999567... to 0.1000000.
      {"0x3DCCCCC6", "  9.9999949E-02"},
      {"0x3DCCCCC7", "  0.1000000    "},
      // Ties to even, in the fixed form.
      {"123456.25", "   123456.2    "},
      {"1234567.5", "   1234568.    "},
      {"2345678.5", "   2345678.    "},
      // Rounds to zero at seven decimals: exponent form, 8 digits.
      {"4.0E-8", "  4.0000000E-08"},
      {"-4.0E-8", " -4.0000000E-08"},
      {"0.99999994", "  0.9999999    "},
      {"0x7FC00000", "            NaN"},
      {"0xFFC00001", "            NaN"},
      {"inf", "       Infinity"},
      {"-inf", "      -Infinity"},
      {"0x00000001", "  1.4012985E-45"},  // a subnormal keeps its digits
      {"0x80000001", " -1.4012985E-45"},
      {"0x7F7FFFFF", "  3.4028235E+38"},
      {"0xFF7FFFFF", " -3.4028235E+38"},
      {"1.0E-6", "  1.0000000E-06"},  // stored 9.99999997E-7: the exponent carries
  };
  for (const auto& c : cases)
    EXPECT_EQ(freeField(c.value), c.field) << c.value;
}

std::vector<std::string> build(std::initializer_list<RecordItem> items) {
  Records records;
  textio::buildFreeFormatRecords(items.begin(), static_cast<int>(items.size()), Records::sink,
                                 &records);
  return records.list;
}

using Lines = std::vector<std::string>;

TEST(WriterTest, FreeFormatSeparators) {
  EXPECT_EQ(build({}), Lines{" "});
  EXPECT_EQ(build({real("1.0")}), Lines{"   1.000000    "});
  EXPECT_EQ(build({text("AB"), text("CD")}), Lines{" ABCD"});
  EXPECT_EQ(build({text("X="), real("-0.5")}), Lines{" X= -0.5000000    "});
  EXPECT_EQ(build({real("0.5"), text("KG")}), Lines{"  0.5000000     KG"});
  EXPECT_EQ(build({real("0.5"), real("1.0E7")}), Lines{"  0.5000000      1.0000000E+07"});
  EXPECT_EQ(build({text("ETHETA="), real("1.0"), text(";  GAMMA="), real("2.0")}),
            Lines{" ETHETA=   1.000000     ;  GAMMA=   2.000000    "});
  // Texts are copied in full, trailing blanks included.
  EXPECT_EQ(build({text("ESFUERZOS    "), text("|")}), Lines{" ESFUERZOS    |"});
}

TEST(WriterTest, FreeFormatLongTextIsCutInto79BytePieces) {
  const std::string eighty(80, 'a');
  const std::string longer = std::string(79, 'b') + std::string(79, 'c') + "dd";
  EXPECT_EQ(build({text(eighty.c_str())}), (Lines{" " + std::string(79, 'a'), " a"}));
  EXPECT_EQ(build({text(longer.c_str())}),
            (Lines{" " + std::string(79, 'b'), " " + std::string(79, 'c'), " dd"}));
  EXPECT_EQ(build({text(std::string(79, 'e').c_str())}), Lines{" " + std::string(79, 'e')});
}

TEST(WriterTest, FreeFormatTextLongerThanTheSpaceLeftStartsANewRecord) {
  const std::string sixty(60, 's');
  const std::string thirty(30, 't');
  EXPECT_EQ(build({text(sixty.c_str()), text(thirty.c_str())}), (Lines{" " + sixty, " " + thirty}));
  // Exactly the space left: it stays.
  const std::string nineteen(19, 'n');
  EXPECT_EQ(build({text(sixty.c_str()), text(nineteen.c_str())}), Lines{" " + sixty + nineteen});
  // After a real the separator is placed first and stays with the old record.
  const std::string r = "   1.000000    ";
  EXPECT_EQ(build({real("1"), real("1"), real("1"), real("1"), real("1"), text("0123456789")}),
            (Lines{r + r + r + r + r + " ", " 0123456789"}));
  // It fits in the space before the separator, not after it: the last byte
  // goes on to a new record.
  const std::string twenty(20, 'w');
  EXPECT_EQ(build({real("1"), real("1"), real("1"), real("1"), text(twenty.c_str())}),
            (Lines{r + r + r + r + " " + std::string(19, 'w'), " w"}));
  // A full record gets no separator.
  EXPECT_EQ(build({text(std::string(64, 'x').c_str()), real("1"), text("y")}),
            (Lines{" " + std::string(64, 'x') + r, " y"}));
}

TEST(WriterTest, FreeFormatRealNeedsFifteenCharacters) {
  const std::string r = "  -2.000000    ";
  // 65 characters placed: the real just fits.
  EXPECT_EQ(build({text(std::string(64, 'x').c_str()), real("-2")}),
            Lines{" " + std::string(64, 'x') + r});
  // 66 placed: a new record, beginning with the field itself.
  EXPECT_EQ(build({text(std::string(65, 'x').c_str()), real("-2"), text("z")}),
            (Lines{" " + std::string(65, 'x'), r + " z"}));
  EXPECT_EQ(build({real("-2"), real("-2"), real("-2"), real("-2"), real("-2"), real("-2")}),
            (Lines{r + r + r + r + r, r}));
}

}  // namespace
