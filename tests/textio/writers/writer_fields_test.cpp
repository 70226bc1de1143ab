// The fixed-layout writer's fields, one at a time.

#include <gtest/gtest.h>

#include <string>

#include "textio/writers/fixed_layout_writer.h"
#include "writer_test_support.h"

namespace {

using writer_test::value;

// Returns the field exactly as written, w bytes including padding. The widths used here stay well
// below the 64-byte buffer; a wider case would need a larger one.
std::string fixedPoint(const char* v, int w, int d) {
  char out[64];
  textio::formatFixedPoint(value(v), w, d, out);
  // Building the string from w rather than from a terminator makes each comparison cover the
  // leading blanks and needs no terminating zero in out.
  return {out, static_cast<std::size_t>(w)};
}

// The exponent counterpart. A full field takes a sign, "0.", d digits and a four-character tail,
// so with d = 8 a negative value needs 1 + 2 + 8 + 4 = 15 columns.
std::string exponent(const char* v, int w, int d) {
  char out[64];
  textio::formatExponent(value(v), w, d, out);
  return {out, static_cast<std::size_t>(w)};
}

// The six real fields of the report's layouts, for the same values.
struct FieldRow {
  // Read by value(), so a "0x" prefix gives a bit pattern. The NaN rows depend on that to choose
  // sign and payload.
  const char* value;
  const char* f18_8;
  // Two columns remain before the point (10 - 7 - 1), shared with the sign: "-0.5000000" fills the
  // field exactly, while 123.456 overflows.
  const char* f10_7;
  const char* f10_6;
  // Five columns remain before the point, so 99999.99 just fits and its negative turns into
  // asterisks.
  const char* f10_4;
  // The same text as in e15_8 with five more blanks in front.
  const char* e20_8;
  const char* e15_8;
};

// Each expected string must have the full width of its column. The exponent form puts all its
// digits after "0.", which is why 1.0 reads 0.10000000E+01. Digits come from the stored float:
// 9.99999 is held as 9.99999046..., giving 9.9999905 with seven decimals but 10.0000 with four.
// NaN prints without a sign whatever its sign bit.
const FieldRow kFieldTable[] = {
    {"1.0", "        1.00000000", " 1.0000000", "  1.000000", "    1.0000", "      0.10000000E+01",
     " 0.10000000E+01"},
    {"-0.5", "       -0.50000000", "-0.5000000", " -0.500000", "   -0.5000", "     -0.50000000E+00",
     "-0.50000000E+00"},
    {"123.456", "      123.45600128", "**********", "123.456001", "  123.4560",
     "      0.12345600E+03", " 0.12345600E+03"},
    // Stored as 1.23399996E-5 (0x374F07E5), the float nearest the literal.
    {"0.00001234", "        0.00001234", " 0.0000123", "  0.000012", "    0.0000",
     "      0.12340000E-04", " 0.12340000E-04"},
    {"1.0E10", "******************", "**********", "**********", "**********",
     "      0.10000000E+11", " 0.10000000E+11"},
    {"-1.0E10", "******************", "**********", "**********", "**********",
     "     -0.10000000E+11", "-0.10000000E+11"},
    {"0.0", "        0.00000000", " 0.0000000", "  0.000000", "    0.0000", "      0.00000000E+00",
     " 0.00000000E+00"},
    {"-0.0", "        0.00000000", " 0.0000000", "  0.000000", "    0.0000", "      0.00000000E+00",
     " 0.00000000E+00"},
    {"-0.00001", "       -0.00001000", "-0.0000100", " -0.000010", "   -0.0000",
     "     -0.99999997E-05", "-0.99999997E-05"},
    {"9.99999", "        9.99999046", " 9.9999905", "  9.999990", "   10.0000",
     "      0.99999905E+01", " 0.99999905E+01"},
    {"99999.99", "    99999.99218750", "**********", "**********", "99999.9922",
     "      0.99999992E+05", " 0.99999992E+05"},
    {"-99999.99", "   -99999.99218750", "**********", "**********", "**********",
     "     -0.99999992E+05", "-0.99999992E+05"},
    {"123456789.0", "123456792.00000000", "**********", "**********", "**********",
     "      0.12345679E+09", " 0.12345679E+09"},
    {"-12345678.9", "-12345679.00000000", "**********", "**********", "**********",
     "     -0.12345679E+08", "-0.12345679E+08"},
    {"1.0E-30", "        0.00000000", " 0.0000000", "  0.000000", "    0.0000",
     "      0.10000000E-29", " 0.10000000E-29"},
    {"inf", "          Infinity", "  Infinity", "  Infinity", "  Infinity", "            Infinity",
     "       Infinity"},
    {"-inf", "         -Infinity", " -Infinity", " -Infinity", " -Infinity", "           -Infinity",
     "      -Infinity"},
    {"0x7FC00000", "               NaN", "       NaN", "       NaN", "       NaN",
     "                 NaN", "            NaN"},
    {"0xFFC00000", "               NaN", "       NaN", "       NaN", "       NaN",
     "                 NaN", "            NaN"},
    {"0x7F800001", "               NaN", "       NaN", "       NaN", "       NaN",
     "                 NaN", "            NaN"},
    {"0xFFFFFFFF", "               NaN", "       NaN", "       NaN", "       NaN",
     "                 NaN", "            NaN"},
};

TEST(WriterTest, ReportFieldsForTheTableValues) {
  for (const FieldRow& row : kFieldTable) {
    // The assertions below compare only field strings, so the trace is what tells which row
    // failed.
    SCOPED_TRACE(row.value);
    EXPECT_EQ(fixedPoint(row.value, 18, 8), row.f18_8);
    EXPECT_EQ(fixedPoint(row.value, 10, 7), row.f10_7);
    EXPECT_EQ(fixedPoint(row.value, 10, 6), row.f10_6);
    EXPECT_EQ(fixedPoint(row.value, 10, 4), row.f10_4);
    EXPECT_EQ(exponent(row.value, 20, 8), row.e20_8);
    EXPECT_EQ(exponent(row.value, 15, 8), row.e15_8);
  }
}

TEST(WriterTest, TableLiteralIsTakenByConversion) {
  // Pins the conversion that the 0.00001234 row rests on, so a change in how literals are read
  // shows up here and not only as wrong digits in the table.
  EXPECT_EQ(test_values::bits(value("0.00001234")), 0x374F07E5u);
}

// One field, one value.
struct FieldCase {
  const char* value;
  // Anything other than 'F' is formatted as an exponent field.
  char kind;  // 'F' or 'E'
  int w;
  int d;
  const char* field;
};

// Takes a half-open range so that case arrays of different lengths share one loop.
void expectFields(const FieldCase* begin, const FieldCase* end) {
  for (const FieldCase* c = begin; c != end; ++c) {
    const std::string got =
        c->kind == 'F' ? fixedPoint(c->value, c->w, c->d) : exponent(c->value, c->w, c->d);
    // Names the failing case in format notation, such as "0.5 in F6.4".
    EXPECT_EQ(got, c->field) << c->value << " in " << c->kind << c->w << "." << c->d;
  }
}

TEST(WriterTest, TiesGoToTheEvenDigitOfTheStoredValue) {
  // These literals are exact in binary, so the ties are real. 0.03125 lies halfway between 0.0312
  // and 0.0313 and stays at the even 2; 0.09375 lies between 0.0937 and 0.0938 and moves up to the
  // even 8.
  const FieldCase cases[] = {
      {"0.03125", 'F', 10, 4, "    0.0312"},
      {"0.0078125", 'F', 10, 6, "  0.007812"},
      {"0.00390625", 'F', 10, 7, " 0.0039062"},
      {"0.000244140625", 'E', 15, 8, " 0.24414062E-03"},
      {"0.0078125", 'F', 10, 4, "    0.0078"},  // not a tie
      {"-0.03125", 'F', 10, 4, "   -0.0312"},
      {"0.09375", 'F', 10, 4, "    0.0938"},  // tie, up to the even digit
  };
  expectFields(std::begin(cases), std::end(cases));
}

TEST(WriterTest, RoundingCarriesIntoANewDigit) {
  // A carry lengthens a fixed field or raises the exponent. For 1.0E-6 the stored 0.999999997E-06
  // rounds at eight digits to 1.0, which is rewritten as 0.10000000E-05. 0.99999994 carries at six
  // decimals but not at eight significant digits.
  const FieldCase cases[] = {
      {"9.99999", 'F', 10, 4, "   10.0000"},
      {"0.99999994", 'F', 10, 6, "  1.000000"},
      {"0.99999994", 'E', 15, 8, " 0.99999994E+00"},
      {"1.0E-6", 'E', 15, 8, " 0.10000000E-05"},  // stored 9.99999997E-7
      {"-1.0E-6", 'E', 20, 8, "     -0.10000000E-05"},
      {"1.0E12", 'E', 15, 8, " 0.10000000E+13"},  // stored 999999995904
  };
  expectFields(std::begin(cases), std::end(cases));
}

TEST(WriterTest, SignOfZeroAndOfValuesThatRoundToZero) {
  // Negative zero loses its sign, but a nonzero negative value keeps it even when every printed
  // digit is zero.
  const FieldCase cases[] = {
      {"-0.00004", 'F', 10, 4, "   -0.0000"},      {"-0.0", 'F', 10, 4, "    0.0000"},
      {"-0.0", 'E', 15, 8, " 0.00000000E+00"},     {"-1.0E-30", 'F', 18, 8, "       -0.00000000"},
      {"-1.0E-30", 'E', 15, 8, "-0.10000000E-29"},
  };
  expectFields(std::begin(cases), std::end(cases));
}

// The largest value that fits each field and the first that does not, for
// both signs.
TEST(WriterTest, CapacityOfTheFixedPointFields) {
  // A field has w - d - 1 columns before the point, one fewer for a negative value. F10.4
  // therefore holds five digits, or four after a minus: 100000.0 would need 11 characters.
  const FieldCase cases[] = {
      {"99999.99", 'F', 10, 4, "99999.9922"},
      {"100000.0", 'F', 10, 4, "**********"},
      {"-9999.999", 'F', 10, 4, "-9999.9990"},  // stored -9999.99902
      {"-10000.0", 'F', 10, 4, "**********"},
      {"99.99999", 'F', 10, 7, "99.9999924"},  // the float below 100
      {"100.0", 'F', 10, 7, "**********"},
      {"-9.999999", 'F', 10, 7, "-9.9999990"},  // the float below 10
      {"-10.0", 'F', 10, 7, "**********"},
      {"-0.99999994", 'F', 10, 7, "-0.9999999"},  // the longest text with its "0"
      {"999.99994", 'F', 10, 6, "999.999939"},
      {"1000.0", 'F', 10, 6, "**********"},
      {"-99.99999", 'F', 10, 6, "-99.999992"},
      {"-100.0", 'F', 10, 6, "**********"},
      {"999999936.0", 'F', 18, 8, "999999936.00000000"},  // nine digits
      {"1.0E9", 'F', 18, 8, "******************"},
      {"-99999992.0", 'F', 18, 8, "-99999992.00000000"},  // eight digits
      {"-1.0E8", 'F', 18, 8, "******************"},
  };
  expectFields(std::begin(cases), std::end(cases));
}

TEST(WriterTest, SmallestAndLargestValues) {
  // The smallest subnormal, about 1.4012985E-45, prints with exponent -44 because the leading "0."
  // shifts the point by one. The largest subnormal and the smallest normal differ only in the
  // eighth digit.
  const FieldCase cases[] = {
      {"0x00000001", 'E', 15, 8, " 0.14012985E-44"},
      {"0x80000001", 'E', 15, 8, "-0.14012985E-44"},
      {"0x00000001", 'E', 20, 8, "      0.14012985E-44"},
      {"0x007FFFFF", 'E', 15, 8, " 0.11754942E-37"},  // largest subnormal
      {"0x00800000", 'E', 15, 8, " 0.11754944E-37"},  // smallest normal
      {"0x00000001", 'F', 18, 8, "        0.00000000"},
      {"0x80000001", 'F', 18, 8, "       -0.00000000"},
      {"0x00000001", 'F', 10, 4, "    0.0000"},
      {"0x7F7FFFFF", 'E', 15, 8, " 0.34028235E+39"},
      {"0xFF7FFFFF", 'E', 20, 8, "     -0.34028235E+39"},
      {"0x7F7FFFFF", 'F', 18, 8, "******************"},
      {"0xFF7FFFFF", 'F', 10, 4, "**********"},
  };
  expectFields(std::begin(cases), std::end(cases));
}

// Widths the report does not use: the dropped "0", the short infinity and
// the asterisks.
TEST(WriterTest, NarrowFieldsDropTheZeroThenShortenThenOverflow) {
  // -0.5 with four decimals is "-0.5000", seven characters: width 6 drops the zero, width 5 is
  // still too short and gives asterisks. Infinity switches to its short form only when the long
  // one does not fit, and the short form is then padded to the width.
  const FieldCase cases[] = {
      {"0.5", 'F', 6, 4, "0.5000"},
      {"-0.5", 'F', 6, 4, "-.5000"},
      {"0.5", 'F', 5, 4, ".5000"},
      {"-0.5", 'F', 5, 4, "*****"},
      {"1.5", 'F', 5, 4, "*****"},  // a "0" only is dropped
      {"0.5", 'F', 4, 4, "****"},
      {"-0.00004", 'F', 6, 4, "-.0000"},
      {"-0.5", 'E', 14, 8, "-.50000000E+00"},
      {"0.5", 'E', 13, 8, ".50000000E+00"},
      {"0.5", 'E', 12, 8, "************"},
      {"0.0", 'E', 13, 8, ".00000000E+00"},
      {"inf", 'F', 8, 2, "Infinity"},
      {"-inf", 'F', 8, 2, "    -Inf"},
      {"inf", 'F', 7, 2, "    Inf"},
      {"-inf", 'E', 4, 1, "-Inf"},
      {"-inf", 'F', 3, 1, "***"},
      {"inf", 'F', 3, 1, "Inf"},
      {"0x7FC00000", 'F', 3, 1, "NaN"},
      {"0x7FC00000", 'F', 2, 1, "**"},
  };
  expectFields(std::begin(cases), std::end(cases));
}

TEST(WriterTest, OtherDecimals) {
  // With one digit, 0.96 rounds to 1.0 and the exponent rises to +01. Nine decimals reach past the
  // literal 0.1 and show the stored 0.100000001.
  const FieldCase cases[] = {
      {"2.5", 'F', 5, 0, "   2."},  // the point even without decimals; tie to even
      {"3.5", 'F', 5, 0, "   4."},         {"-0.25", 'F', 5, 0, "  -0."},
      {"0.96", 'E', 8, 1, " 0.1E+01"},     {"123.456", 'E', 12, 3, "   0.123E+03"},
      {"0.1", 'F', 12, 9, " 0.100000001"},
  };
  expectFields(std::begin(cases), std::end(cases));
}

TEST(WriterTest, TextFieldsRightJustifyOrKeepTheFirstBytes) {
  const struct {
    const char* text;
    int w;
    const char* field;
  } cases[] = {
      {"i+", 3, " i+"},
      {"k", 3, "  k"},
      {"ABCDEFGHIJKLMNOP", 17, " ABCDEFGHIJKLMNOP"},
      {"KG/CM2    ", 8, "KG/CM2  "},
      {"UNIDADES10", 8, "UNIDADES"},
      {"-S^3+", 5, "-S^3+"},
      {"", 3, "   "},
      {"\xD3\xCD\xF3", 4, " \xD3\xCD\xF3"},  // bytes as stored
  };
  for (const auto& c : cases) {
    char out[32];
    // The length is passed in bytes, so the three high bytes of the last case take three columns.
    textio::formatText(c.text, static_cast<int>(std::strlen(c.text)), c.w, out);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(c.w)), c.field) << c.text;
  }
}

}  // namespace
