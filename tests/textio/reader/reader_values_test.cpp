// The free-format reader on files written for each case: single values,
// whole records, failures, the edge cases of hand-written files, and records
// that span several fills of the reader's buffer. This file is built against
// readers with buffers of different sizes (READER_BUFFER_BYTES).
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/float_values.h"
#include "support/reader_input.h"
#include "textio/reader/decimal_input.h"
#include "textio/reader/value_reader.h"

namespace {

using reader_test::messageFor;
using ::testing::ExitedWithCode;
using textio::ReadItem;

// The pads and run lengths further down that must cross a fill are computed from this value, so it
// has to equal the buffer size the linked reader was built with. With a different value those
// tests could still pass while no longer placing anything at a buffer end.
constexpr std::size_t kBuffer = READER_BUFFER_BYTES;

// Selects which member of Target a table row reads into; Target::item turns it into the matching
// request.
enum class Item { Integer, Real, Text };

// A quiet NaN with its sign bit set. The reader stores this one pattern for each spelling tested,
// signed or not, with or without a part in parentheses. It is compared as bits because a NaN is
// unequal even to itself.
constexpr std::uint32_t kNanBits = 0xFFC00000u;
constexpr std::uint32_t kPlusInfinity = 0x7F800000u;
constexpr std::uint32_t kMinusInfinity = 0xFF800000u;
// Needs a comparison of bits too: as floats, -0 and 0 are equal, so a lost sign would go
// unnoticed.
constexpr std::uint32_t kMinusZero = 0x80000000u;

// The value a request stores, for comparison whatever the item's type.
struct Target {
  // The starting values of all three members are ones that the tables do not expect, so a request
  // that stores nothing cannot pass for one that stored its value.
  std::int32_t integer = -99;
  float real = -99.0f;
  char text[11] = "??????????";

  // The returned item refers to this object's member, so the Target must outlive the readValues
  // call that uses it. The default length leaves the eleventh byte of the text, its terminating
  // zero, outside the request.
  ReadItem item(Item kind, int textLength = 10) {
    switch (kind) {
      case Item::Integer:
        return ReadItem::integer(integer);
      case Item::Real:
        return ReadItem::real(real);
      default:
        return ReadItem::text(text, textLength);
    }
  }
};

// Drives the table tests below. A case usually goes in three steps: reopen puts its bytes in a new
// input file, one request reads from it, and expectNextRecordHolds then reads the record that
// should come next. The last step matters as much as the value, since a reader that stops too
// early or too late in the file spoils the following request rather than its own.
class Reader : public reader_test::InputFolder {
 protected:
  // Closing comes first so that one test can run through many files: the unit left open by the row
  // before is given up before the new bytes are opened.
  void reopen(const std::string& bytes) {
    textio::closeUnits();
    openInput(bytes);
  }

  // The next request is an integer read; it must find `expected`, which shows
  // where the request before it left the file.
  void expectNextRecordHolds(std::int32_t expected) {
    // Zero differs from the numbers the surviving calls expect, so a request that leaves its item
    // untouched is reported as a mismatch.
    std::int32_t marker = 0;
    const ReadItem item = ReadItem::integer(marker);
    textio::readValues(&item, 1);
    EXPECT_EQ(marker, expected) << "the next request did not start where expected";
  }

  // One request with a single item, so the rest of the record after that value is dropped when the
  // call returns.
  void readOne(Item kind, Target& t) {
    const ReadItem item = t.item(kind);
    textio::readValues(&item, 1);
  }

  // The items are not reset here: a null value leaves its element alone, so the caller's own
  // starting values show which items were skipped.
  void readThreeReals(float (&v)[3]) {
    const ReadItem items[] = {ReadItem::real(v[0]), ReadItem::real(v[1]), ReadItem::real(v[2])};
    textio::readValues(items, 3);
  }
};

// --- Single values ---------------------------------------------------------

struct IntegerCase {
  const char* input;
  std::int32_t expected;
};

// The exponent is applied before the fraction is cut off towards zero: "15E-1" is 1.5 and stores
// 1, "4.-1" is 0.4 and stores 0, "-2.7" stores -2. The range is judged after the cut, which is why
// 2147483647.9 still fits.
TEST_F(Reader, IntegerValues) {
  const IntegerCase cases[] = {
      {"3", 3},
      {"+3", 3},
      {"1.5", 1},
      {"-2.7", -2},
      {"3E1", 30},
      {"0.99", 0},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"4.9", 4},
      {"-0", 0},
      {"007", 7},
      {"1E", 1},  // a letter with no digits adds nothing
      // An exponent without a letter is taken when there is a "." too.
      {"1.5+1", 15},
      {"4.-1", 0},
      {"15E-1", 1},
      {"5D0", 5},
      {"25q-1", 2},
      {"2147483647.9", INT32_MAX},
      {"-2147483648.9", INT32_MIN},
      {"1E-400", 0},
      {"  \t 12  ", 12},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.input);
    // The 77 on a record of its own is the marker that expectNextRecordHolds looks for; it is
    // found only if the request used up exactly the record of the case.
    reopen(std::string(c.input) + "\n77\n");
    Target t;
    readOne(Item::Integer, t);
    EXPECT_EQ(t.integer, c.expected);
    expectNextRecordHolds(77);
  }
}

struct RealCase {
  const char* input;
  std::uint32_t bits;
};

// Results are compared bit for bit, so rounding must be exact. 16777217 lies halfway between
// 16777216 and 16777218 and goes to the even neighbour, 16777216; 16777219 goes up to 16777220 by
// the same rule. Subnormals such as 1E-40 are kept, and a value too small even for those becomes a
// zero with its sign. The long rows need digits and exponent taken together: fifty zeros after a 1
// with E-50 is exactly 1.
TEST_F(Reader, RealValues) {
  const RealCase cases[] = {
      {"50", test_values::bits(50.0f)},
      {".3", test_values::bits(0.3f)},
      {"-.3", test_values::bits(-0.3f)},
      {"2.E5", test_values::bits(200000.0f)},
      {"1.5D-3", test_values::bits(0.0015f)},
      {"1.5d-3", test_values::bits(0.0015f)},
      {"1.5Q-3", test_values::bits(0.0015f)},
      {"1.5q-3", test_values::bits(0.0015f)},
      {"1.5e-3", test_values::bits(0.0015f)},
      {"1.5+3", test_values::bits(1500.0f)},
      {"2-1", test_values::bits(0.2f)},
      {"40-1", test_values::bits(4.0f)},
      {"15-1", test_values::bits(1.5f)},
      {"1+0", test_values::bits(1.0f)},
      {"+7", test_values::bits(7.0f)},
      {"5.", test_values::bits(5.0f)},
      {"-inf", kMinusInfinity},
      {"Infinity", kPlusInfinity},
      {"+INF", kPlusInfinity},
      {"-iNfInItY", kMinusInfinity},
      {"NaN(123)", kNanBits},
      {"NAN", kNanBits},
      {"nan", kNanBits},
      {"NaN()", kNanBits},
      {"-nan", kNanBits},
      {"NAN(1 2)", kNanBits},  // a part in parentheses is taken whole
      {"1.5E", test_values::bits(1.5f)},
      {"1.5d", test_values::bits(1.5f)},
      {"16777217", test_values::bits(16777216.0f)},
      {"16777219", test_values::bits(16777220.0f)},
      {"1E-40", test_values::bits(1e-40f)},
      {"1E-45", 0x00000001u},
      {"-1E-40", test_values::bits(-1e-40f)},
      {"1E-50", 0x00000000u},
      {"-1E-50", kMinusZero},
      {"0.0000000000000000000000000000000000000000000000000001", 0x00000000u},
      {"3.4028235E38", test_values::bits(FLT_MAX)},
      {"-3.4028235E+38", test_values::bits(-FLT_MAX)},
      {"1.17549435E-38", test_values::bits(FLT_MIN)},
      {"0", 0x00000000u},
      {"-0", kMinusZero},
      {"1E+0000000000000000000001", test_values::bits(10.0f)},
      {"0.000000000000000000000000000000000000000000001E45", test_values::bits(1.0f)},
      {"100000000000000000000000000000000000000000000000000E-50", test_values::bits(1.0f)},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.input);
    reopen(std::string(c.input) + "\n77\n");
    Target t;
    readOne(Item::Real, t);
    EXPECT_EQ(test_values::bits(t.real), c.bits);
    expectNextRecordHolds(77);
  }
}

struct TextCase {
  const char* input;
  const char* expected;  // ten characters
};

// An undelimited text ends at a blank, tab, comma or slash, while a delimited one keeps them and
// turns a doubled delimiter into one. Either is cut at ten characters or filled up with blanks. A
// leading count is removed only when digits stand before the "*": "2*Pa" gives "Pa", but "k*N"
// stays whole.
TEST_F(Reader, TextValues) {
  const TextCase cases[] = {
      {"MPa", "MPa       "},
      {"'Newton per m2'", "Newton per"},
      {"kN/m2", "kN        "},
      {"'kN/m2'", "kN/m2     "},
      {"'it''s'", "it's      "},
      {"123", "123       "},
      {"\"say \"\"hi\"\"\"", "say \"hi\"  "},
      {"\"it's\"", "it's      "},
      {"'say \"hi\"'", "say \"hi\"  "},
      {"''", "          "},
      {"kN,m2", "kN        "},
      {"kN\tm2", "kN        "},
      {"ABCDEFGHIJKLMN", "ABCDEFGHIJ"},
      {"1.5E3", "1.5E3     "},
      {"T", "T         "},
      {"k*N", "k*N       "},
      {"2*Pa", "Pa        "},
      {"2*k*N", "k*N       "},  // a "*" in a repeated text that is no repeat count
      {"2*3x*", "3x*       "},
      {"2*'3*'", "3*        "},
      {"40-1", "40-1      "},
      {"'a, b / c'", "a, b / c  "},
      {"\xD3\xCD\xF3", "\xD3\xCD\xF3       "},  // bytes as they are
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    reopen(std::string(c.input) + "\n77\n");
    Target t;
    readOne(Item::Text, t);
    // The length is given explicitly because the value is padded with blanks to the item's length,
    // and those blanks are part of what is checked.
    EXPECT_EQ(std::string(t.text, 10), c.expected);
    expectNextRecordHolds(77);
  }
}

TEST_F(Reader, TextWithZeroByteEndsThere) {
  // The count of nine bytes is needed because a string built from the literal alone would stop at
  // the zero byte. The "cd" after that byte is dropped with the rest of the record.
  reopen(std::string("ab\0cd\n77\n", 9));
  Target t;
  readOne(Item::Text, t);
  EXPECT_EQ(std::string(t.text, 10), "ab        ");
  expectNextRecordHolds(77);
}

TEST_F(Reader, TextShorterAndLongerThanItsItem) {
  reopen("'abcdef'\n77\n");
  // The item covers three of the four bytes, so the literal's terminating zero must survive for
  // the comparison below to see exactly "abc".
  char three[4] = "???";
  const ReadItem item = ReadItem::text(three, 3);
  textio::readValues(&item, 1);
  EXPECT_EQ(std::string(three), "abc");
  expectNextRecordHolds(77);
}

// --- Whole records: three reals that held 7, 8 and 9 -----------------------

struct RecordCase {
  const char* input;  // may run over several records
  float expected[3];
};

// Null values keep the 7, 8 or 9 already in place. A comma on a later record can still be the
// separator of the value before it: "1\n,2,3" reads 1, 2, 3. In "1,\n,3" the first comma has
// already ended the 1, so the second one makes a null and the 8 stays. Reading stops once three
// items are served, so in ",,,,,5" the 5 is never reached.
TEST_F(Reader, RecordsOfThreeReals) {
  const RecordCase cases[] = {
      {"1 2 3", {1, 2, 3}},
      {"1,2,3", {1, 2, 3}},
      {"1 , 2 ,3,", {1, 2, 3}},
      {"1 2 3 4", {1, 2, 3}},
      {"1,,3", {1, 8, 3}},
      {"1, ,3", {1, 8, 3}},
      {",2,3", {7, 2, 3}},
      {"1 2 / 5", {1, 2, 9}},
      {"3*0", {0, 0, 0}},
      {"2*1.5, 4", {1.5f, 1.5f, 4}},
      {"3*", {7, 8, 9}},
      {"1 000\n5", {1, 0, 5}},
      {"1 2\n3", {1, 2, 3}},
      {"1,\n,3", {1, 8, 3}},
      {"1\n,2,3", {1, 2, 3}},
      // Separators: tabs, commas, commas with blanks, CR LF line ends.
      {"1\t2\t3", {1, 2, 3}},
      {"1\t,\t2 ,  3", {1, 2, 3}},
      {"1\r\n2\r\n3", {1, 2, 3}},
      {"\t 1  2\t\t3   ", {1, 2, 3}},
      // Null values and repeats.
      {",,\n5", {7, 8, 5}},  // the third value is still to come: from the next record
      {",,,,,5", {7, 8, 9}},
      {"\n\n  ,2,3", {7, 2, 3}},  // a comma before the first value, on a later record
      {"2*,5", {7, 8, 5}},
      {"2* 5", {7, 8, 5}},
      {"1*,,6", {7, 8, 6}},
      {"1,2*", {1, 8, 9}},
      {"2*/ 5", {7, 8, 9}},
      {"2*4/ 5", {4, 4, 9}},
      {"5*1", {1, 1, 1}},
      {"1 2*3", {1, 3, 3}},
      {"2*-1.5E1,0", {-15, -15, 0}},
      // Slashes.
      {"/ 1 2 3", {7, 8, 9}},
      {"1/", {1, 8, 9}},
      {"1,/", {1, 8, 9}},
      {"1 2 3/", {1, 2, 3}},
      // Empty records and records of blanks where values are expected.
      {"\n\n1\n\n   \n\t\n2 3", {1, 2, 3}},
      {"1\r\r\r\n2 3\r\r", {1, 2, 3}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.input);
    reopen(std::string(c.input) + "\n77\n");
    // Set again for each row; otherwise a null value would show what the previous row had read.
    float v[3] = {7, 8, 9};
    readThreeReals(v);
    EXPECT_EQ(v[0], c.expected[0]);
    EXPECT_EQ(v[1], c.expected[1]);
    EXPECT_EQ(v[2], c.expected[2]);
    expectNextRecordHolds(77);
  }
}

// One of the five repeated values is used and four are left. They belong to the request that read
// them, so the next request starts on the second record and gets 3 and 4, not 1.5 twice.
TEST_F(Reader, RepeatCountLeftOverIsDropped) {
  reopen("5*1.5\n3 4\n");
  float one = 0;
  const ReadItem first = ReadItem::real(one);
  textio::readValues(&first, 1);
  EXPECT_EQ(one, 1.5f);
  float a = 0, b = 0;
  const ReadItem next[] = {ReadItem::real(a), ReadItem::real(b)};
  textio::readValues(next, 2);
  EXPECT_EQ(a, 3.0f);
  EXPECT_EQ(b, 4.0f);
}

// The slash does two things here: it ends the text after "kN" and it ends the whole request. The
// second item therefore keeps its 9 although a 5 stands on the same record.
TEST_F(Reader, SlashEndingAnUndelimitedTextEndsTheRequest) {
  reopen("kN/m2 5\n77\n");
  Target t;
  float after = 9.0f;
  const ReadItem items[] = {t.item(Item::Text), ReadItem::real(after)};
  textio::readValues(items, 2);
  EXPECT_EQ(std::string(t.text, 10), "kN        ");
  EXPECT_EQ(after, 9.0f);
  expectNextRecordHolds(77);
}

// The counterpart of the case before: between delimiters the slash is an ordinary character, so
// the request goes on and the 5 is read.
TEST_F(Reader, DelimitedTextKeepsSlashesAndBlanks) {
  reopen("'kN / m2' 5\n77\n");
  Target t;
  float after = 9.0f;
  const ReadItem items[] = {t.item(Item::Text), ReadItem::real(after)};
  textio::readValues(items, 2);
  EXPECT_EQ(std::string(t.text, 10), "kN / m2   ");
  EXPECT_EQ(after, 5.0f);
  expectNextRecordHolds(77);
}

TEST_F(Reader, MixedRequestsAndRepeatedTexts) {
  // The first request takes the first record. In the second, the count applies to a delimited
  // text, which fills two items before the undelimited x fills the third.
  reopen("4, 'MPa' 2.5\n2*'ab' x\n77\n");
  std::int32_t n = 0;
  Target t;
  float r = 0;
  const ReadItem items[] = {ReadItem::integer(n), t.item(Item::Text), ReadItem::real(r)};
  textio::readValues(items, 3);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(std::string(t.text, 10), "MPa       ");
  EXPECT_EQ(r, 2.5f);

  Target u, w, x;
  const ReadItem texts[] = {u.item(Item::Text), w.item(Item::Text), x.item(Item::Text)};
  textio::readValues(texts, 3);
  EXPECT_EQ(std::string(u.text, 10), "ab        ");
  EXPECT_EQ(std::string(w.text, 10), "ab        ");
  EXPECT_EQ(std::string(x.text, 10), "x         ");
  expectNextRecordHolds(77);
}

// --- Units lines (a text of 10 that held "old units") ----------------------

TEST_F(Reader, UnitsLinesThatLeaveTheUnitsUnchanged) {
  // Each line gives a null value for the only item. In "1* MPa" the null comes from the count with
  // nothing after it, and the text behind it is dropped; in the last one two empty records are
  // passed over before the comma is met.
  for (const char* input : {",", "  , MPa", "1*", "1* MPa", "/", "\n\n ,x"}) {
    SCOPED_TRACE(input);
    reopen(std::string(input) + "\n77\n");
    char units[10];
    // Copies exactly ten characters: the array has no room for the literal's terminating zero.
    std::memcpy(units, "old units ", 10);
    const ReadItem item = ReadItem::text(units, 10);
    textio::readValues(&item, 1);
    EXPECT_EQ(std::string(units, 10), "old units ");
    expectNextRecordHolds(77);
  }
}

// Only the line end itself vanishes, together with the carriage returns directly before its line
// feed; blanks on either side of it stay in the text. Characters beyond the ten of the item are
// not stored, but they are still read, because the closing delimiter has to be found.
TEST_F(Reader, DelimitedTextGoesOnOverLines) {
  const TextCase cases[] = {
      {"'kN\nm2'", "kNm2      "},
      {"'kN \r\n m2'", "kN  m2    "},  // the line end contributes nothing, its CRs neither
      {"'a\n\n\nb'", "ab        "},
      {"'abcdefgh\nijklmnop\nq'", "abcdefghij"},
      {"'a\rb'", "a\rb       "},  // a carriage return inside a record is a character
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    // The word after the closing delimiter shows that the remainder of the text's last record is
    // dropped, and not only that of its first.
    reopen(std::string(c.input) + " rest\n77\n");
    Target t;
    readOne(Item::Text, t);
    EXPECT_EQ(std::string(t.text, 10), c.expected);
    expectNextRecordHolds(77);
  }
}

// A delimiter may be the first of a doubled pair, so the reader has to look at the next byte. Here
// that is a line feed, which closes the text. Looking past the line end would join both records
// into one text holding "it'x".
TEST_F(Reader, DelimiterAtALineEndClosesTheText) {
  reopen("'it'\n'x'\n77\n");
  Target a, b;
  const ReadItem items[] = {a.item(Item::Text), b.item(Item::Text)};
  textio::readValues(items, 2);
  EXPECT_EQ(std::string(a.text, 10), "it        ");
  EXPECT_EQ(std::string(b.text, 10), "x         ");
  expectNextRecordHolds(77);
}

// --- Records: line ends, the last line, the end-of-file line ---------------

TEST_F(Reader, RequestWithNoItemsConsumesOneRecord) {
  for (const char* skipped : {"", "   ", "1 2 3", "/", "'unclosed", ",,,", "abc", "\r", "\x1A x"}) {
    SCOPED_TRACE(skipped);
    reopen(std::string(skipped) + "\n77\n");
    textio::readValues(nullptr, 0);
    expectNextRecordHolds(77);
  }
}

TEST_F(Reader, LastLineWithoutLineFeed) {
  readTraceInformation();
  // A last line counts as a record even without a line feed, and carriage returns at its end are
  // not part of its value. Only the request after it finds the file at its end.
  for (const char* file : {"1\n2", "1\r\n2", "1\n2\r", "1\n2\r\r\r"}) {
    SCOPED_TRACE(file);
    reopen(file);
    expectNextRecordHolds(1);
    expectNextRecordHolds(2);
    // EXPECT_EXIT runs its statement in a child process, since the failure ends the process that
    // meets it. The exit status is the failure number, and the message is matched on standard
    // error.
    EXPECT_EXIT(expectNextRecordHolds(3), ExitedWithCode(24), messageFor(24));
  }
}

TEST_F(Reader, CarriageReturnsInsideARecord) {
  // Skipped like blanks between values; ordinary characters within one
  // (a number then holds a character outside its syntax, see Failures).
  float a = 0, b = 0;
  reopen("1 \r\r 2\n77\n");
  const ReadItem two[] = {ReadItem::real(a), ReadItem::real(b)};
  textio::readValues(two, 2);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 2.0f);
  expectNextRecordHolds(77);
}

TEST_F(Reader, EndOfFileLine) {
  readTraceInformation();
  // A record made of 0x1A alone, or followed only by carriage returns, ends the file whether or
  // not a line feed comes after it. The "2" or "5" on a later record must not be read, and even a
  // request without items fails there.
  for (const char* file : {"1\n\x1A\n2\n", "1\n\x1A", "1\n\x1A\r\n2\n", "1\r\n\x1A\r\r\n"}) {
    SCOPED_TRACE(file);
    reopen(file);
    expectNextRecordHolds(1);
    EXPECT_EXIT(textio::readValues(nullptr, 0), ExitedWithCode(24), messageFor(24));
  }
  // A record that begins with 0x1A but holds more is an ordinary record.
  reopen("\x1A\r1\n77\n");
  textio::readValues(nullptr, 0);
  expectNextRecordHolds(77);
  reopen("\x1A\r\r x\n2\n");
  Target t;
  readOne(Item::Text, t);
  // The two carriage returns are not at the line end, so they count as characters: three
  // characters are stored and seven blanks fill the rest.
  EXPECT_EQ(std::string(t.text, 10), "\x1A\r\r       ");
  expectNextRecordHolds(2);
}

// --- Failures ---------------------------------------------------------------

struct FailureCase {
  Item kind;
  const char* input;
  // Serves both as the exit status expected of the child and as the number that picks the message
  // to match.
  int failure;
};

TEST_F(Reader, Failures) {
  readTraceInformation();
  const FailureCase cases[] = {
      // No record left, or the file ends while a value is needed.
      {Item::Real, "", 24},
      {Item::Real, "\n\n   \n", 24},
      {Item::Text, "  \t", 24},
      {Item::Integer, "\n\x1A\n5\n", 24},
      {Item::Real, "  \n\r\n \t\n\n\x1A\r\n5\n", 24},
      {Item::Text, "\r\n\n\x1A", 24},
      // Number syntax.
      {Item::Integer, "abc", 59},
      {Item::Real, "abc", 59},
      {Item::Real, "1.2.3", 59},
      {Item::Real, "E5", 59},
      {Item::Real, ".E5", 59},
      {Item::Real, "+-1", 59},
      {Item::Real, "--1", 59},
      {Item::Real, "1+-2", 59},
      {Item::Real, "-", 59},
      {Item::Real, "+", 59},
      {Item::Real, ".", 59},
      {Item::Real, "-.", 59},
      {Item::Real, "1+", 59},
      {Item::Real, "1E+", 59},
      {Item::Real, "1EE5", 59},
      {Item::Real, "1E5E5", 59},
      {Item::Real, "1E5.3", 59},
      {Item::Real, "1.5E3+2", 59},
      {Item::Real, "12a", 59},
      {Item::Real, "1'5", 59},
      {Item::Real, "(1.0,2.0)", 59},
      {Item::Real, ")", 59},
      {Item::Real, "1\r\r2", 59},
      {Item::Integer, "1x", 59},
      {Item::Integer, "-T", 59},
      // Repeat counts outside what the files hold.
      {Item::Real, "0*5", 59},
      {Item::Real, "0*", 59},
      {Item::Real, "-2*5", 59},
      {Item::Real, "+2*5", 59},
      {Item::Real, "1.5*2", 59},
      {Item::Real, "3*3*1", 59},
      {Item::Real, "1*3*", 59},
      {Item::Integer, "3*4*5", 59},
      {Item::Text, "2*3*x", 59},  // a repeated value that is a repeat count itself
      {Item::Text, "1*3*", 59},
      {Item::Text, "3*4*5", 59},
      {Item::Text, "2*0*", 59},
      {Item::Real, "2**", 59},
      {Item::Real, "2*)", 59},
      {Item::Text, "0*x", 59},
      // Texts: no closing delimiter, longer than 2049 characters.
      {Item::Text, "'abc\ndef\n", 59},
      {Item::Text, "\"abc'", 59},
      {Item::Real, "'abc", 59},
      // Values a number item does not take.
      {Item::Integer, "2147483648", 64},
      {Item::Integer, "-2147483649", 64},
      {Item::Integer, "3000000000", 64},
      {Item::Integer, "99999999999999999999999", 64},
      {Item::Integer, "2147483648.0", 64},
      {Item::Integer, "-2147483649.0", 64},
      {Item::Integer, "1E10", 64},
      {Item::Integer, "1E400", 64},
      // Integer-looking, but an exponent without a letter is not digits alone.
      {Item::Integer, "1+0", 64},
      {Item::Integer, "15-1", 64},
      {Item::Integer, "40-1", 64},
      {Item::Integer, "2-1", 64},
      {Item::Integer, "+1+0", 64},
      {Item::Integer, "-3-0", 64},
      {Item::Integer, "2*40-1", 64},
      {Item::Integer, "1+0x", 59},  // the syntax comes first
      {Item::Integer, "1+", 59},
      {Item::Integer, "T", 64},
      {Item::Integer, "F", 64},
      {Item::Integer, "'3'", 64},
      {Item::Integer, "INF", 64},
      {Item::Integer, "NAN", 64},
      {Item::Integer, "N", 64},
      {Item::Real, "T", 64},
      {Item::Real, "t", 64},
      {Item::Real, "False", 64},
      {Item::Real, ".T.", 64},
      {Item::Real, ".f", 64},
      {Item::Real, "'5'", 64},
      {Item::Real, "\"5\"", 64},
      {Item::Real, "2*'5'", 64},
      {Item::Real, "Infin", 64},
      {Item::Real, "INFINITE", 64},
      {Item::Real, "INF(1)", 64},
      {Item::Real, "NANX", 64},
      {Item::Real, "NAN(1)x", 64},
      {Item::Real, "NAN(1", 64},
      {Item::Real, "N", 64},
      {Item::Real, "-I", 64},
      {Item::Real, "inf*2", 64},
      {Item::Real, "1E39", 64},
      {Item::Real, "-1E39", 64},
      {Item::Real, "3.40282357E38", 64},
      {Item::Real, "1E999999999999999999999", 64},
      {Item::Real, "1E400", 64},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.input);
    // The marker record is left out for failure 24, because the reader would go on to it and take
    // 77 as the value it still needs.
    reopen(std::string(c.input) + (c.failure == 24 ? "" : "\n77\n"));
    Target t;
    EXPECT_EXIT(readOne(c.kind, t), ExitedWithCode(c.failure), messageFor(c.failure));
  }
}

TEST_F(Reader, FailureNamesTheFile) {
  reopen("abc\n");
  Target t;
  // The expected text is a regular expression, so the parentheses around the number are escaped.
  EXPECT_EXIT(readOne(Item::Real, t), ExitedWithCode(59),
              "textio: severe \\(59\\): list-directed I/O syntax error, unit 1, file " +
                  folder_.filePattern("DATOS.DAT"));
}

// Two values stand where three are wanted, so the reader looks for another record and finds none.
// In the second half each failing request runs in its own child, which leaves this process at the
// end of the file for the next one.
TEST_F(Reader, RequestsBeyondTheEndOfFile) {
  reopen("1 2\n");
  float v[3] = {7, 8, 9};
  EXPECT_EXIT(readThreeReals(v), ExitedWithCode(24), messageFor(24));
  reopen("1\n");
  expectNextRecordHolds(1);
  EXPECT_EXIT(textio::readValues(nullptr, 0), ExitedWithCode(24), messageFor(24));
  EXPECT_EXIT(expectNextRecordHolds(0), ExitedWithCode(24), messageFor(24));
}

TEST_F(Reader, TextLengthLimit) {
  readTraceInformation();
  const std::string longest(2049, 'x');
  // The limit is on the characters of the value, not on the bytes in the file. Delimiters and line
  // ends do not count and a doubled delimiter counts once: 2047 and the pair and the y make 2049,
  // as do 1000 and 1049 on two lines.
  for (const std::string& text :
       {longest, "'" + longest + "'", "'" + std::string(2047, 'x') + "''y'",
        "'" + std::string(1000, 'x') + "\r\n" + std::string(1049, 'y') + "'"}) {
    reopen(text + "\n77\n");
    Target t;
    readOne(Item::Text, t);
    EXPECT_EQ(std::string(t.text, 10), "xxxxxxxxxx");
    expectNextRecordHolds(77);
  }
  for (const std::string& text :
       {longest + "x", "'" + longest + "x'", "'" + longest + "'''",
        "'" + std::string(1000, 'x') + "\n" + std::string(1050, 'y') + "'",
        longest + "0" /* a number as long */}) {
    reopen(text + "\n77\n");
    Target t;
    EXPECT_EXIT(readOne(Item::Text, t), ExitedWithCode(59), messageFor(59));
  }
  // As a number this is far out of range, which alone would be failure 64; the length is refused
  // first, so it is 59.
  reopen(std::string(2050, '1') + "\n");
  Target t;
  EXPECT_EXIT(readOne(Item::Real, t), ExitedWithCode(59), messageFor(59));
}

// Every value, number, word or text, holds at most 2049 characters: the
// value is read into a buffer of that size. Each case is given at the limit
// and one character over it.
struct LengthCase {
  const char* what;
  Item kind;
  std::string longest;   // 2049 characters of value, delimiters and a repeat count aside
  std::string longer;    // the same value one character longer
  std::string expected;  // what the longest stores, as describeStored shows it
};

// Gives values of all kinds as strings, so one table can hold them. Reals appear as the eight
// hexadecimal digits of their bits, 1.0 as 3F800000, which keeps the comparison exact.
std::string describeStored(Item kind, const Target& t) {
  switch (kind) {
    case Item::Integer:
      return std::to_string(t.integer);
    case Item::Real: {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(test_values::bits(t.real)));
      return hex;
    }
    default:
      return std::string(t.text, 10);
  }
}

// Each row fills the limit differently. For a number the sign, point, exponent letter and leading
// zeros all count: "1E", 2046 zeros and a "1" make 2049 and store 10. A repeat count does not, so
// the rows with "2*" and "3*" are longer in the file. The row with five quotes opens the text with
// one and holds two doubled pairs, which count as two.
std::vector<LengthCase> lengthCases() {
  const auto n = [](std::size_t count, char c) { return std::string(count, c); };
  const std::string x2049 = n(2049, 'x');
  return {
      {"real, leading zeros", Item::Real, n(2048, '0') + "1", n(2049, '0') + "1", "3F800000"},
      {"real, fraction", Item::Real, "1." + n(2047, '0'), "1." + n(2048, '0'), "3F800000"},
      {"real, sign counted", Item::Real, "-" + n(2047, '0') + "1", "-" + n(2048, '0') + "1",
       "BF800000"},
      {"real, exponent digits counted", Item::Real, "1E" + n(2046, '0') + "1",
       "1E" + n(2047, '0') + "1", "41200000"},
      {"real, repeat count not counted", Item::Real, "2*" + n(2048, '0') + "1",
       "2*" + n(2049, '0') + "1", "3F800000"},
      {"integer", Item::Integer, n(2048, '0') + "7", n(2049, '0') + "7", "7"},
      {"integer with a point", Item::Integer, "7." + n(2047, '0'), "7." + n(2048, '0'), "7"},
      {"NAN word", Item::Real, "NAN(" + n(2044, 'a') + ")", "NAN(" + n(2045, 'a') + ")",
       "FFC00000"},
      {"text item", Item::Text, x2049, x2049 + "x", "xxxxxxxxxx"},
      {"text item, repeated", Item::Text, "3*" + x2049, "3*" + x2049 + "x", "xxxxxxxxxx"},
      {"text item, number-like", Item::Text, n(2049, '5'), n(2050, '5'), "5555555555"},
      {"delimited text", Item::Text, "'" + x2049 + "'", "'" + x2049 + "x'", "xxxxxxxxxx"},
      {"delimited text, doubled delimiters", Item::Text, "\"\"\"\"\"" + n(2047, 'x') + "\"",
       "\"\"\"\"\"" + n(2048, 'x') + "\"", "\"\"xxxxxxxx"},
      {"delimited text over lines", Item::Text, "'" + n(2000, 'x') + "\r\n" + n(49, 'x') + "'",
       "'" + n(2000, 'x') + "\n" + n(50, 'x') + "'", "xxxxxxxxxx"},
  };
}

// Offsets that put a value of `length` characters across the first and the
// second buffer end near its first and its last character.
std::vector<std::size_t> offsetsPuttingBufferEndsIn(std::size_t length) {
  // Zero keeps the plain case of a value at the start of the file. The others are a buffer end
  // minus 1, which leaves only the first character in the earlier fill, and a buffer end minus
  // (length - 1), which leaves only the last one for the later fill. The comparison before the
  // subtraction keeps the unsigned result from wrapping when the buffer is shorter than the value.
  std::vector<std::size_t> pads = {0};
  for (std::size_t end : {kBuffer, 2 * kBuffer})
    for (std::size_t at : {std::size_t{1}, length - 1})
      if (end > at)
        pads.push_back(end - at);
  return pads;
}

TEST_F(Reader, ValueLengthLimit) {
  readTraceInformation();
  for (const LengthCase& c : lengthCases()) {
    SCOPED_TRACE(c.what);
    for (std::size_t pad : offsetsPuttingBufferEndsIn(c.longest.size())) {
      SCOPED_TRACE(pad);
      reopen(std::string(pad, ' ') + c.longest + "\n77\n");
      Target t;
      readOne(c.kind, t);
      EXPECT_EQ(describeStored(c.kind, t), c.expected);
      expectNextRecordHolds(77);

      reopen(std::string(pad, ' ') + c.longer + "\n77\n");
      // The same Target can be used again because the child works on its own copy, and it ends
      // before anything could be compared.
      EXPECT_EXIT(readOne(c.kind, t), ExitedWithCode(59), messageFor(59));
    }
  }
}

// A word is refused for its length before it is looked at: one that names no
// value, or a logical value, is failure 64 at the limit and 59 beyond it.
TEST_F(Reader, OverlongWordIsASyntaxError) {
  readTraceInformation();
  for (Item kind : {Item::Real, Item::Integer}) {
    // Each word is exactly 2049 characters long, its prefix included, so the one X added below
    // takes it over the limit. A separator and another value after the word make no difference.
    for (const std::string& word : {"INF" + std::string(2046, 'X'), "T" + std::string(2048, 'X'),
                                    ".F" + std::string(2047, '.'), "f" + std::string(2048, 'f')}) {
      SCOPED_TRACE(word.substr(0, 3));
      reopen(word + "\n");
      Target t;
      EXPECT_EXIT(readOne(kind, t), ExitedWithCode(64), messageFor(64));
      reopen(word + "X\n");
      EXPECT_EXIT(readOne(kind, t), ExitedWithCode(59), messageFor(59));
      reopen(word + "X, 1\n");
      EXPECT_EXIT(readOne(kind, t), ExitedWithCode(59), messageFor(59));
    }
  }
}

TEST_F(Reader, ZeroByteInANumber) {
  // Five bytes, counted explicitly because of the zero among them. In a number the zero byte is a
  // character outside the syntax, whereas it merely ends an undelimited text.
  reopen(std::string("1\0 2\n", 5));
  Target t;
  EXPECT_EXIT(readOne(Item::Real, t), ExitedWithCode(59), messageFor(59));
}

// --- Records across fills of the buffer -----------------------------------

// Offsets of a value around the first and the second buffer end.
std::vector<std::size_t> offsetsAroundBufferEnds() {
  // Yields the offsets from 12 before each buffer end to 1 after it. A value of 13 characters,
  // such as the one in ValueAcrossBufferEnds, is thereby split at each of its 12 inner positions,
  // and also starts right at the boundary and just behind it. The test on the sum avoids an
  // unsigned wrap for buffers of fewer than 12 bytes.
  std::vector<std::size_t> pads;
  for (std::size_t end : {kBuffer, 2 * kBuffer})
    for (std::size_t d = 0; d < 14; ++d)
      if (end + d >= 12)
        pads.push_back(end + d - 12);
  return pads;
}

TEST_F(Reader, ValueAcrossBufferEnds) {
  for (std::size_t pad : offsetsAroundBufferEnds()) {
    SCOPED_TRACE(pad);
    reopen(std::string(pad, ' ') + "-12345.675E-2\r\n77\r\n");
    Target t;
    readOne(Item::Real, t);
    EXPECT_EQ(t.real, -123.45675f);
    expectNextRecordHolds(77);
  }
}

TEST_F(Reader, LineEndAcrossBufferEnds) {
  for (std::size_t pad : offsetsAroundBufferEnds()) {
    SCOPED_TRACE(pad);
    // As the pad shrinks, the buffer end moves from the carriage returns of the first record
    // through the values to the last line end shown before 77. The comma that opens the third
    // record must still count as the separator after the 2 when the fills change between them.
    reopen(std::string(pad, 'x') + "\r\r\n" + "1, 2\r\n,3\r\n77\r\n");
    textio::readValues(nullptr, 0);
    float v[3] = {7, 8, 9};
    readThreeReals(v);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    expectNextRecordHolds(77);
  }
}

TEST_F(Reader, DelimitedTextAcrossBufferEnds) {
  for (std::size_t pad : offsetsAroundBufferEnds()) {
    SCOPED_TRACE(pad);
    // With a pad 4 short of the buffer end, the two quotes of the pair fall into different fills.
    // A reader that decided without the next fill would close the text at "ab".
    const std::string text = "'ab''c" + std::string(600, 'd') + "\r\n" + std::string(1000, 'e') +
                             "\n" + std::string(440, 'f') + "'";  // 2049 characters
    reopen(std::string(pad, ' ') + text + " rest\r\n77\n");
    Target t;
    readOne(Item::Text, t);
    EXPECT_EQ(std::string(t.text, 10), "ab'cdddddd");
    expectNextRecordHolds(77);
  }
}

TEST_F(Reader, EndOfFileLineAcrossBufferEnds) {
  readTraceInformation();
  for (std::size_t pad : offsetsAroundBufferEnds()) {
    SCOPED_TRACE(pad);
    // With a pad 2 short of the buffer end, 0x1A is the last byte of a fill and its carriage
    // return and line feed come in the next. Whether the record ends the file can be told only
    // after reading on.
    reopen(std::string(pad, 'x') + "\n\x1A\r\n5\n");
    textio::readValues(nullptr, 0);
    EXPECT_EXIT(textio::readValues(nullptr, 0), ExitedWithCode(24), messageFor(24));
  }
}

TEST_F(Reader, RecordsLongerThanTheBuffer) {
  // A remark of several buffers, a run of carriage returns as long, and blanks
  // before a value on a record of several buffers.
  const std::size_t n = 3 * kBuffer + 5;
  reopen(std::string(n, 'r') + "\n" + "1" + std::string(n, '\r') + "\n" + std::string(n, ' ') +
         "2 " + std::string(n, 'z') + "\r\n" + std::string(n, '\n') + "77\n");
  textio::readValues(nullptr, 0);
  // The carriage returns after the 1 outnumber the bytes of a buffer, yet a line feed follows
  // them, so they belong to the line end. Were they taken as part of the number, this would fail
  // as "1\r\r2" does.
  expectNextRecordHolds(1);
  expectNextRecordHolds(2);
  // Reaching 77 means passing over more empty records than a buffer can hold, all within one
  // request.
  expectNextRecordHolds(77);
}

TEST_F(Reader, CarriageReturnsInsideADelimitedTextSpanningFills) {
  // A run of CRs that is not at a line end, crossing at least one buffer end.
  const std::size_t n = kBuffer < 500 ? 2 * kBuffer + 3 : 1000;
  // For buffers of 500 bytes or more the pad places the run over the first buffer end: it starts
  // 498 bytes before it and goes on for 502 after it. A smaller buffer needs no pad, since the run
  // is longer than two fills.
  const std::size_t pad = kBuffer < 500 ? 0 : kBuffer - 500;
  reopen(std::string(pad, ' ') + "'a" + std::string(n, '\r') + "b'\n77\n");
  char text[1002];
  // The item is as long as the whole value, so a carriage return lost or doubled anywhere in the
  // run shows up; ten characters would check only its beginning.
  const ReadItem item = ReadItem::text(text, static_cast<int>(n + 2));
  textio::readValues(&item, 1);
  EXPECT_EQ(std::string(text, n + 2), "a" + std::string(n, '\r') + "b");
  expectNextRecordHolds(77);
}

}  // namespace
