// The fixed-layout writer: the six layouts and the record rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/writers/fixed_layout_writer.h"
#include "textio/writers/layouts.h"
#include "writer_test_support.h"

namespace {

using textio::FixedLayout;
using textio::RecordItem;
using writer_test::real;
using writer_test::Records;
using writer_test::text;

using Lines = std::vector<std::string>;

// Pins down how items are laid into fixed-width fields: exact text for each of the six layouts,
// then overflow, too few items, too many items, items of the wrong kind and a layout without
// fields. Each test passes a layout and its items to build(), which runs the record builder with a
// sink that collects every record in order, so the tests compare whole records in memory and need
// no file or unit.
Lines build(const FixedLayout& layout, std::initializer_list<RecordItem> items) {
  Records records;
  textio::buildFixedRecords(layout, items.begin(), static_cast<int>(items.size()), Records::sink,
                            &records);
  return records.list;
}

TEST(WriterTest, LayoutExamples) {
  // Each real takes 15 characters: sign, "0.", eight digits and a four-character exponent. A
  // negative value such as -11.0 therefore fills its field and touches the text before it.
  EXPECT_EQ(build(textio::LayoutPolynomial, {text("-S^3+"), real("6.0"), text(" S^2 +"),
                                             real("-11.0"), text(" S +"), real("6.0")}),
            Lines{"-S^3+ 0.60000000E+01 S^2 +-0.11000000E+02 S + 0.60000000E+01"});
  EXPECT_EQ(build(textio::LayoutUnitVector,
                  {real("0.6"), text("i+"), real("0.0"), text("j+"), real("-0.8"), text("k")}),
            Lines{"  0.600000 i+  0.000000 j+ -0.800000  k"});
  EXPECT_EQ(build(textio::LayoutInputTensorRow, {real("100.0"), real("-25.5"), real("0.0")}),
            Lines{"      100.00000000      -25.50000000        0.00000000"});
  // Eight digits show the stored float rather than the decimal typed: the float nearest 0.0012 is
  // slightly above it, hence 0.12000001E-02.
  EXPECT_EQ(build(textio::LayoutDerivedTensorRow, {real("0.0012"), real("-0.0003"), real("0.0")}),
            Lines{"      0.12000001E-02     -0.30000001E-03      0.00000000E+00"});
  // The 8-character field takes the first 8 of the 10-character units text.
  EXPECT_EQ(build(textio::LayoutStressPrincipal,
                  {real("-12.5"), text("KG/CM2    "), text("  ANGULOS (GRAD):"), real("90.0"),
                   real("45.0"), real("135.0")}),
            Lines{"  -12.5000KG/CM2    ANGULOS (GRAD):   90.0000   45.0000  135.0000"});
  // The first field is 10 wide with seven decimals, so -0.0005000 fills it exactly. The angles
  // have four decimals in the same width.
  EXPECT_EQ(build(textio::LayoutStrainPrincipal, {real("-0.0005"), text("  ANGULOS (GRAD):"),
                                                  real("0.0"), real("60.0"), real("150.0")}),
            Lines{"-0.0005000  ANGULOS (GRAD):    0.0000   60.0000  150.0000"});
}

// An overflowing field is asterisks; the fields around it are as they would be.
TEST(WriterTest, OverflowLeavesTheOtherFields) {
  // The fields are 18 wide with eight decimals. 1.0E10 would need 20 characters and -1.0E8 would
  // need 19, while -2.5 fits between them.
  EXPECT_EQ(build(textio::LayoutInputTensorRow, {real("1.0E10"), real("-2.5"), real("-1.0E8")}),
            Lines{"******************       -2.50000000******************"});
  // -10.0 with seven decimals and 1.0E5 with four both need 11 characters in a field of 10.
  // Infinity and NaN are not overflows: their names are right-justified.
  EXPECT_EQ(build(textio::LayoutStrainPrincipal, {real("-10.0"), text("  ANGULOS (GRAD):"),
                                                  real("1.0E5"), real("inf"), real("0x7FC00000")}),
            Lines{"**********  ANGULOS (GRAD):**********  Infinity       NaN"});
}

TEST(WriterTest, FullRecordLengthsOfTheSixLayouts) {
  const RecordItem r = real("1.0");
  const RecordItem t = text("t");
  const struct {
    const FixedLayout* layout;
    // The list's backing array lives as long as cases, because aggregate initialization extends
    // its lifetime, so the loop below can still read the items.
    std::initializer_list<RecordItem> items;
    std::size_t length;
  } cases[] = {
      {&textio::LayoutInputTensorRow, {r, r, r}, 54},
      {&textio::LayoutDerivedTensorRow, {r, r, r}, 60},
      {&textio::LayoutPolynomial, {t, r, t, r, t, r}, 60},
      {&textio::LayoutUnitVector, {r, t, r, t, r, t}, 39},
      {&textio::LayoutStrainPrincipal, {r, t, r, r, r}, 57},
      {&textio::LayoutStressPrincipal, {r, t, t, r, r, r}, 65},
  };
  for (const auto& c : cases) {
    const Lines lines = build(*c.layout, c.items);
    // ASSERT rather than EXPECT, so that the test stops before lines[0] is read from an empty
    // list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), c.length);
  }
}

TEST(WriterTest, FewerItemsEndTheRecordAfterTheLastItemsField) {
  EXPECT_EQ(build(textio::LayoutInputTensorRow, {real("1.0"), real("2.0")}),
            Lines{"        1.00000000        2.00000000"});
  // The record stops at 10 + 3 + 10 = 23 characters; the unused fields leave no blanks behind.
  EXPECT_EQ(build(textio::LayoutUnitVector, {real("1.0"), text("i+"), real("0.5")}),
            Lines{"  1.000000 i+  0.500000"});
  // No items still give one record, of length zero, not an empty list.
  EXPECT_EQ(build(textio::LayoutPolynomial, {}), Lines{""});
}

// A layout with two groups and fields on either side: A2, 1(F5.1), 2(F5.1, A1), F4.1.
constexpr textio::FieldDescription kFirstGroup[] = {textio::FixedPointField(5, 1)};
// Its number and letter pair differs from the first group's lone number, so resuming at the wrong
// group would put a text into a number field and show asterisks.
constexpr textio::FieldDescription kLastGroup[] = {textio::FixedPointField(5, 1),
                                                   textio::TextField(1)};
constexpr textio::FieldDescription kA2 = textio::TextField(2);
constexpr textio::FieldDescription kF4_1 = textio::FixedPointField(4, 1);
constexpr textio::LayoutEntry kTwoGroups[] = {
    textio::Repeated(1, kA2), textio::FieldGroup(1, kFirstGroup), textio::FieldGroup(2, kLastGroup),
    textio::Repeated(1, kF4_1)};
// The count must match the number of entries in kTwoGroups.
constexpr FixedLayout kTwoGroupsLayout{kTwoGroups, 4};

TEST(WriterTest, MoreItemsContinueFromTheLastGroupOrTheStart) {
  // No group: from the start.
  EXPECT_EQ(
      build(textio::LayoutInputTensorRow, {real("1.0"), real("2.0"), real("3.0"), real("4.0")}),
      (Lines{"        1.00000000        2.00000000        3.00000000", "        4.00000000"}));
  // Six fields take the first six items and the other three start again at the first field. The
  // parentheses around Lines keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(build(textio::LayoutUnitVector,
                  {real("1.0"), text("i+"), real("2.0"), text("j+"), real("3.0"), text("k"),
                   real("4.0"), text("x"), real("5.0")}),
            (Lines{"  1.000000 i+  2.000000 j+  3.000000  k", "  4.000000  x  5.000000"}));
  // The last group, its repeat count afresh, then the fields after it, as
  // often as the items last.
  EXPECT_EQ(build(kTwoGroupsLayout,
                  {text("ab"), real("1"), real("2"), text("x"), real("3"), text("y"), real("4"),
                   real("5"), text("z"), real("6"), text("w"), real("7"), real("8")}),
            (Lines{"ab  1.0  2.0x  3.0y 4.0", "  5.0z  6.0w 7.0", "  8.0"}));
}

TEST(WriterTest, ItemOfTheWrongKindFillsItsFieldWithAsterisks) {
  // The text meets a 10-wide number field and the real a 3-wide text field, giving 13 asterisks in
  // a row. Both items are used up, so 0.5 still lands in the third field.
  EXPECT_EQ(build(textio::LayoutUnitVector, {text("i+"), real("1.0"), real("0.5")}),
            Lines{"*************  0.500000"});
}

TEST(WriterTest, LayoutWithoutFieldsTakesNoItems) {
  constexpr FixedLayout empty{nullptr, 0};
  // With no field to take an item, starting over would never end; the builder must hand on one
  // empty record and drop both items.
  EXPECT_EQ(build(empty, {real("1.0"), real("2.0")}), Lines{""});
}

}  // namespace
