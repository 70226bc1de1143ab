// The companion program's pieces without a file: the shortest digits, the
// accurate values, the table's notation, the circles, the view, the ticks and
// what the picture writes for degenerate states.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "analysis/run_state.h"
#include "input_panel.h"
#include "mohr/accurate_values.h"
#include "mohr/geometry.h"
#include "mohr/pass_adapter.h"
#include "mohr/shortest_digits.h"
#include "mohr/svg_picture.h"
#include "mohr/text_extent.h"
#include "mohr/text_line.h"
#include "mohr/value_table.h"
#include "mohr/widening.h"
#include "support/float_values.h"

namespace {

using namespace mohr;

using test_values::fromBits;
using test_values::kInf;
using test_values::kNaN;

std::string shortest(float x) {
  char out[kShortestCapacity];
  return std::string(out, static_cast<std::size_t>(shortestDigits(x, out)));
}

struct DigitsCase {
  float value;
  const char* text;
};

class ShortestDigits : public testing::TestWithParam<DigitsCase> {};

TEST_P(ShortestDigits, WritesTheShortestTextThatReadsBack) {
  EXPECT_EQ(shortest(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortestDigits,
    testing::Values(
        DigitsCase{0.1f, "0.1"}, DigitsCase{1.0f, "1"}, DigitsCase{-2.5f, "-2.5"},
        DigitsCase{16777216.0f, "16777216"}, DigitsCase{1e10f, "1e+10"},
        // An integer above 2^24 in its shortest digits, not all of them.
        DigitsCase{244468416.0f, "2.4446842e+08"}, DigitsCase{3e9f, "3e+09"},
        DigitsCase{16777218.0f, "16777218"}, DigitsCase{0.00024437968f, "0.00024437968"},
        DigitsCase{3.4028235e38f, "3.4028235e+38"}, DigitsCase{1.17549435e-38f, "1.1754944e-38"},
        DigitsCase{0.0f, "0"}, DigitsCase{-0.0f, "-0"}, DigitsCase{kNaN, "NaN"},
        DigitsCase{kInf, "Infinity"}, DigitsCase{-kInf, "-Infinity"},
        // Subnormal values, which the run's mode reads as zero.
        DigitsCase{fromBits(0x00000001u), "1e-45"}, DigitsCase{fromBits(0x80000001u), "-1e-45"},
        DigitsCase{fromBits(0x00400000u), "5.877472e-39"},
        DigitsCase{fromBits(0x007FFFFFu), "1.1754942e-38"}));

// Every few thousandth subnormal pattern reads back to itself, and one digit
// fewer would not.
TEST(ShortestDigitsSubnormal, ReadsBackAndIsShortest) {
  for (std::uint32_t bits = 1; bits < 0x00800000u; bits += 4099) {
    const std::string text = shortest(fromBits(bits));
    float back = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), bits) << text;
    const auto e = text.find('e');
    const std::size_t digits = e - (text.find('.') < e ? 1 : 0);
    if (digits > 1) {
      char shorter[40];
      const double exact = std::ldexp(static_cast<double>(bits), -149);
      const auto end = std::to_chars(shorter, shorter + sizeof shorter, exact,
                                     std::chars_format::scientific, static_cast<int>(digits) - 2);
      float fewer = 0.0f;
      std::from_chars(shorter, end.ptr, fewer);
      EXPECT_NE(std::bit_cast<std::uint32_t>(fewer), bits) << text;
    }
  }
}

TEST(Widen, KeepsSubnormalsAndSpecialValues) {
  EXPECT_EQ(widen(fromBits(1u)), std::ldexp(1.0, -149));
  EXPECT_EQ(widen(-0.75f), -0.75);
  EXPECT_EQ(widen(kInf), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(widen(kNaN)));
}

// The values of a panel whose tensor is given by rows, seen along `first`
// and `second`.
PanelValues panelFor(const float (&t)[3][3], const float (&first)[3], const float (&second)[3],
                     bool stress = true) {
  PanelValues p = mohr_test::inputPanel();
  if (!stress)
    p.kind = &analysis::kStrainTensor;
  p.youngModulus = 200000.0f;
  p.poissonRatio = 0.25f;
  p.tensor = test_values::byRows(t);
  for (int i = 0; i < 3; ++i) {
    p.firstVector.component[i] = first[i];
    p.secondVector.component[i] = second[i];
    p.principal.directions(i + 1, i + 1) = 1.0f;
  }
  return p;
}

// Distance in units in the last place of the float nearest `exact`.
double ulps(float got, double exact) {
  const float nearest = static_cast<float>(exact);
  const double ulp =
      nearest == 0.0f
          ? std::ldexp(1.0, -149)
          : static_cast<double>(std::nextafter(std::fabs(nearest), kInf) - std::fabs(nearest));
  return std::fabs(static_cast<double>(got) - exact) / ulp;
}

struct ClosedFormCase {
  const char* what;
  float t[3][3];
  float first[3];
  double p1, p2, p3, vonMises, octahedral, lode, firstNormal, firstShear;
};

void PrintTo(const ClosedFormCase& c, std::ostream* os) {
  *os << c.what;
}

class AccurateClosedForms : public testing::TestWithParam<ClosedFormCase> {};

// Uniaxial s: von Mises s, octahedral s sqrt(2)/3, Lode 0 (60 in
// compression); pure shear t: sqrt(3) t, t sqrt(6)/3, Lode 30.
TEST_P(AccurateClosedForms, TheNearestFloatOfTheClosedForm) {
  const ClosedFormCase& c = GetParam();
  AccurateValues a;
  computeAccurate(panelFor(c.t, c.first, {0, 0, 1}), a);
  const Scalar got[] = {a.principal[0],    a.principal[1], a.principal[2], a.vonMises,
                        a.octahedralShear, a.lodeAngle,    a.firstNormal,  a.firstShear};
  const double want[] = {c.p1,         c.p2,   c.p3,          c.vonMises,
                         c.octahedral, c.lode, c.firstNormal, c.firstShear};
  for (int i = 0; i < 8; ++i) {
    if (std::isnan(want[i]))
      EXPECT_FALSE(got[i].defined) << c.what << " value " << i;
    else
      EXPECT_LE(ulps(got[i].value, want[i]), 0.5)
          << c.what << " value " << i << ": " << got[i].value << " for " << want[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AccurateClosedForms,
    testing::Values(ClosedFormCase{"uniaxial",
                                   {{100, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                   {1, 1, 0},
                                   100,
                                   0,
                                   0,
                                   100,
                                   47.14045207910317,
                                   0,
                                   50,
                                   50},
                    ClosedFormCase{"uniaxial compression",
                                   {{-250, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                   {0, 1, 0},
                                   0,
                                   0,
                                   -250,
                                   250,
                                   117.85113019775793,
                                   60,
                                   0,
                                   0},
                    ClosedFormCase{"pure shear",
                                   {{0, 60, 0}, {60, 0, 0}, {0, 0, 0}},
                                   {1, 0, 0},
                                   60,
                                   0,
                                   -60,
                                   103.92304845413264,
                                   48.98979485566356,
                                   30,
                                   0,
                                   60},
                    ClosedFormCase{"hydrostatic: every plane has no shear",
                                   {{7, 0, 0}, {0, 7, 0}, {0, 0, 7}},
                                   {1, 1, 1},
                                   7,
                                   7,
                                   7,
                                   0,
                                   0,
                                   std::nan(""),
                                   7,
                                   0},
                    // (1, 1e-3, 0) on diag(100, 0, 0): normal 100/(1 + d^2), shear 100 d/(1 + d^2).
                    ClosedFormCase{
                        "near a principal direction",
                        {{100, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                        {1, 0.001f, 0},
                        100,
                        0,
                        0,
                        100,
                        47.14045207910317,
                        0,
                        100.0 / (1.0 + double(0.001f) * double(0.001f)),
                        100.0 * double(0.001f) / (1.0 + double(0.001f) * double(0.001f))},
                    ClosedFormCase{"nearer still",
                                   {{100, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                   {1, 1e-4f, 0},
                                   100,
                                   0,
                                   0,
                                   100,
                                   47.14045207910317,
                                   0,
                                   100.0 / (1.0 + double(1e-4f) * double(1e-4f)),
                                   100.0 * double(1e-4f) / (1.0 + double(1e-4f) * double(1e-4f))},
                    // Squares of these overflow a float: 2e19^2 = 4e38.
                    ClosedFormCase{"beyond the float's squares",
                                   {{2e19f, 0, 0}, {0, 0, 0}, {0, 0, -2e19f}},
                                   {1, 0, 0},
                                   double(2e19f),
                                   0,
                                   -double(2e19f),
                                   std::sqrt(3.0) * double(2e19f),
                                   double(2e19f) * std::sqrt(6.0) / 3.0,
                                   30,
                                   double(2e19f),
                                   0},
                    // ... and of these underflow.
                    ClosedFormCase{"below the float's squares",
                                   {{1e-19f, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                   {0, 0, 1},
                                   double(1e-19f),
                                   0,
                                   0,
                                   double(1e-19f),
                                   double(1e-19f) * std::sqrt(2.0) / 3.0,
                                   0,
                                   0,
                                   0}));

struct BitsCase {
  const char* what;
  float t[3][3];
  float first[3];
  const char* key;
  std::uint32_t bits;
};

void PrintTo(const BitsCase& c, std::ostream* os) {
  *os << c.what;
}

class AccurateBits : public testing::TestWithParam<BitsCase> {};

float tableValue(const PanelValues& panel, const char* key) {
  static PanelRows table;
  AccurateValues accurate;
  computeAccurate(panel, accurate);
  buildTable(panel, accurate, table);
  for (int i = 0; i < table.rowCount; ++i)
    if (std::strcmp(table.rows[i].key, key) == 0)
      return table.rows[i].value[0];
  ADD_FAILURE() << "no row " << key;
  return 0.0f;
}

// Inputs where a single-precision order, or a plain double sum, rounds to
// another float than the exact value's.
TEST_P(AccurateBits, ToTheBit) {
  const BitsCase& c = GetParam();
  const float got = tableValue(panelFor(c.t, c.first, {1, 1, 0}), c.key);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got), c.bits) << c.what << ": " << got;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AccurateBits,
    testing::Values(
        // (3e38 + -3e38) + 1 = 1, / 3; in single precision 3e38 + 1 is 3e38.
        BitsCase{"mean of opposite huge values",
                 {{3e38f, 0, 0}, {0, 1, 0}, {0, 0, -3e38f}},
                 {1, 0, 0},
                 "mean_normal",
                 0x3EAAAAABu},
        // 1e30 + 1 - 1e30 is 0 in double, 1 exactly.
        BitsCase{"I1 beyond a double's digits",
                 {{1e30f, 0, 0}, {0, 1, 0}, {0, 0, -1e30f}},
                 {1, 0, 0},
                 "I1",
                 0x3F800000u},
        // det diag(1e20, 1e20, 1e-20) less 1e20 x 1e-20... : a product of three
        // floats needs more than a double.
        BitsCase{
            "I3 of products of three floats",
            {{3, 1e10f, 0}, {1e10f, 3.3333333e19f, 0}, {0, 0, 1}},
            {1, 0, 0},
            "I3",
            std::bit_cast<std::uint32_t>(static_cast<float>(3.0 * double(3.3333333e19f) - 1e20))},
        // The report's shear is sqrt(q - sn^2) in single precision: 0.09882118.
        BitsCase{"shear near a principal direction",
                 {{100, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                 {1, 0.001f, 0},
                 "first_shear",
                 std::bit_cast<std::uint32_t>(static_cast<float>(
                     100.0 * double(0.001f) / (1.0 + double(0.001f) * double(0.001f))))},
        // Hydrostatic: every plane has no shear; single precision gives 0.03125.
        BitsCase{"hydrostatic shear",
                 {{7, 0, 0}, {0, 7, 0}, {0, 0, 7}},
                 {1, 2, 3},
                 "first_shear",
                 0x00000000u},
        // (P1 - P3) / 2 with P1 = 2e38 and P3 = -2e38: 4e38 overflows a float.
        BitsCase{"maximum shear of opposite huge values",
                 {{2e38f, 0, 0}, {0, 0, 0}, {0, 0, -2e38f}},
                 {1, 0, 0},
                 "max_shear",
                 std::bit_cast<std::uint32_t>(2e38f)},
        // A subnormal result, which the run's mode would flush to zero:
        // 1e-30 x 1e-15 is 0.71 of the smallest subnormal.
        BitsCase{"a subnormal value",
                 {{1e-30f, 0, 0}, {0, 1e-15f, 0}, {0, 0, 0}},
                 {1, 1, 0},
                 "I2",
                 0x00000001u},
        // A subnormal entry is its value, not the zero the run's mode reads.
        BitsCase{"a subnormal entry",
                 {{fromBits(3u), 0, 0}, {0, 0, 0}, {0, 0, 0}},
                 {1, 0, 0},
                 "P1",
                 0x00000003u}));

struct SenseCase {
  const char* what;
  float t[3][3];
  int which;        // the principal value
  float report[3];  // the report's direction of it
  float want[3];    // bit for bit: no component is -0
};

void PrintTo(const SenseCase& c, std::ostream* os) {
  *os << c.what;
}

class DirectionSense : public testing::TestWithParam<SenseCase> {};

// A direction turns to face the report's when their dot product is beyond
// 2^-20 either way; else its largest component (the first of equal ones) is
// positive. A zero component stays +0 when it turns.
TEST_P(DirectionSense, TowardsTheReportsOrItsLargestComponentPositive) {
  const SenseCase& c = GetParam();
  PanelValues panel = panelFor(c.t, {1, 0, 0}, {0, 0, 1});
  for (int i = 0; i < 3; ++i)
    panel.principal.directions(i + 1, c.which + 1) = c.report[i];
  AccurateValues a;
  computeAccurate(panel, a);
  ASSERT_TRUE(a.direction[c.which].defined);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.direction[c.which].value[i]),
              std::bit_cast<std::uint32_t>(c.want[i]))
        << c.what << " component " << i << ": " << a.direction[c.which].value[i];
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirectionSense,
    testing::Values(
        SenseCase{"against the report: turned",
                  {{3, 0, 0}, {0, 2, 0}, {0, 0, 1}},
                  0,
                  {-1, 0, 0},
                  {-1, 0, 0}},
        SenseCase{"along the report", {{3, 0, 0}, {0, 2, 0}, {0, 0, 1}}, 0, {1, 0, 0}, {1, 0, 0}},
        SenseCase{"the middle one against the report",
                  {{3, 0, 0}, {0, 2, 0}, {0, 0, 1}},
                  1,
                  {0, -1, 0},
                  {0, -1, 0}},
        SenseCase{"within 2^-20 of perpendicular: the largest component positive",
                  {{3, 0, 0}, {0, 2, 0}, {0, 0, 1}},
                  0,
                  {-0x1p-21f, 1, 0},
                  {1, 0, 0}},
        SenseCase{"beyond 2^-20: turned",
                  {{3, 0, 0}, {0, 2, 0}, {0, 0, 1}},
                  0,
                  {-0x1p-19f, 1, 0},
                  {-1, 0, 0}},
        SenseCase{"a report that is not a number",
                  {{3, 0, 0}, {0, 2, 0}, {0, 0, 1}},
                  2,
                  {kNaN, kNaN, kNaN},
                  {0, 0, 1}},
        SenseCase{"equal components: the first positive",
                  {{0, 1, 0}, {1, 0, 0}, {0, 0, -5}},
                  1,
                  {0, 0, 0},
                  {0.70710677f, -0.70710677f, 0}},
        // |y| beyond |x| by less than 2^-20: x counts as the largest.
        SenseCase{"nearly equal components: the first positive",
                  {{0, 1, 0}, {1, -0x1p-22f, 0}, {0, 0, -5}},
                  1,
                  {0, 0, 0},
                  {0.707106709f, -0.707106829f, 0}},
        // Irrational values, (3 +- sqrt 5)/2 and 0: the numeric directions.
        SenseCase{"irrational: against the report",
                  {{2, 1, 0}, {1, 1, 0}, {0, 0, 0}},
                  0,
                  {-1, -1, 0},
                  {-0.85065081f, -0.52573111f, 0}},
        SenseCase{"irrational: along the report",
                  {{2, 1, 0}, {1, 1, 0}, {0, 0, 0}},
                  0,
                  {1, 1, 0},
                  {0.85065081f, 0.52573111f, 0}},
        SenseCase{"irrational: the largest component positive",
                  {{2, 1, 0}, {1, 1, 0}, {0, 0, 0}},
                  1,
                  {0, 0, 1},
                  {-0.52573111f, 0.85065081f, 0}},
        SenseCase{"irrational, turned: the zero component +0",
                  {{2, 1, 0}, {1, 1, 0}, {0, 0, 0}},
                  2,
                  {0, 0, -1},
                  {0, 0, -1}}));

TEST(NearestFloat, RoundsSubnormalsAsTheyAreWhateverTheMode) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(nearestFloat(std::ldexp(1.0, -149))), 1u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(nearestFloat(std::ldexp(1.5, -149))), 2u);  // tie: even
  EXPECT_EQ(std::bit_cast<std::uint32_t>(nearestFloat(std::ldexp(2.5, -149))), 2u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(nearestFloat(std::ldexp(2.5001, -149))), 3u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(nearestFloat(-std::ldexp(3.0, -140))), 0x80000600u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(nearestFloat(std::ldexp(1.0, -150))), 0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(nearestFloat(std::ldexp(0x7FFFFF.8p0, -149))),
            0x00800000u);  // up into the normal range
}

struct AngleCase {
  const char* what;
  float t[3][3];
  double degrees[3];  // of P1's direction to x, y and z
};

void PrintTo(const AngleCase& c, std::ostream* os) {
  *os << c.what;
}

class PrincipalAngles : public testing::TestWithParam<AngleCase> {};

// Each the float nearest the exact angle, also where the direction's
// component is near 1 and its arc cosine cancels.
TEST_P(PrincipalAngles, TheNearestFloatOfTheAngle) {
  const AngleCase& c = GetParam();
  AccurateValues a;
  computeAccurate(panelFor(c.t, {1, 0, 0}, {0, 0, 1}), a);
  ASSERT_TRUE(a.angle[0].defined);
  for (int i = 0; i < 3; ++i)
    EXPECT_LE(ulps(a.angle[0].value[i], c.degrees[i]), 0.5) << c.what << " axis " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrincipalAngles,
    testing::Values(
        AngleCase{"on the x axis", {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}, {0, 90, 90}},
        AngleCase{"against the x axis", {{-1, 0, 0}, {0, -3, 0}, {0, 0, 5}}, {90, 90, 0}},
        AngleCase{"1 + u u', u = (1, 1, 0)", {{2, 1, 0}, {1, 2, 0}, {0, 0, 1}}, {45, 45, 90}},
        AngleCase{"1 + u u', u = (1, 1, 1)",
                  {{2, 1, 1}, {1, 2, 1}, {1, 1, 2}},
                  {54.735610317245345685, 54.735610317245345685, 54.735610317245345685}},
        // atan(2 e) / 2 off the x axis, e = 2^-20: near 0 and 90.
        AngleCase{"a shear of 2^-20",
                  {{1, 0x1p-20f, 0}, {0x1p-20f, 0, 0}, {0, 0, 0}},
                  {0.000054641513360035744285, 89.999945358486639964, 90}}));

struct NotationCase {
  float value;
  bool scientific;
  const char* text;
};

class ValueText : public testing::TestWithParam<NotationCase> {};

// The shortest digits that read back, in the column's notation: never the
// float's exact integer.
TEST_P(ValueText, ShortestDigitsInTheColumnsNotation) {
  char out[kValueTextCapacity];
  const NotationCase& c = GetParam();
  EXPECT_EQ(std::string(out, static_cast<std::size_t>(valueText(c.value, c.scientific, out))),
            c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, ValueText,
                         testing::Values(NotationCase{1.2345678e9f, false, "1234567800"},
                                         NotationCase{1.2345678e9f, true, "1.2345678e+09"},
                                         NotationCase{0.00024437968f, false, "0.00024437968"},
                                         NotationCase{0.00024437968f, true, "2.4437968e-04"},
                                         NotationCase{135.0f, true, "1.35e+02"},
                                         NotationCase{135.0f, false, "135"},
                                         NotationCase{-0.0f, false, "-0"},
                                         NotationCase{kNaN, true, "NaN"},
                                         NotationCase{-kInf, false, "-Infinity"},
                                         NotationCase{fromBits(1u), false, "1e-45"}));

void keepLines(void* context, const char* bytes, int length) {
  static_cast<std::string*>(context)->append(bytes, static_cast<std::size_t>(length)).append("\n");
}

// The table's lines of a panel, each with its line end.
std::string tableLinesOf(const PanelValues& panel) {
  static AccurateValues a;
  static PanelRows table;
  computeAccurate(panel, a);
  buildTable(panel, a, table);
  std::string lines;
  panelTableLines(panel, table, keepLines, &lines);
  return lines;
}

std::string rowOf(const std::string& lines, const std::string& label, int which = 0) {
  std::size_t at = 0;
  for (int i = 0; i <= which; ++i) {
    at = lines.find("\n" + label, at + 1);
    if (at == std::string::npos)
      return "";
  }
  return lines.substr(at + 1, lines.find('\n', at + 1) - at - 1);
}

// Directions and angles stay in fixed form however small a value is: the rows
// of a direction read alike in every state.
TEST(TableNotation, DirectionsAndAnglesStayFixed) {
  const std::string lines =
      tableLinesOf(panelFor({{100, 1e-30f, 0}, {1e-30f, 50, 0}, {0, 0, 10}}, {1, 1, 1}, {0, 0, 1}));
  for (const char* label : {"    direction", "    angles to x, y, z"}) {
    for (int which = 0; which < 3; ++which) {
      const std::string row = rowOf(lines, label, which);
      ASSERT_FALSE(row.empty()) << label << " " << which << "\n" << lines;
      EXPECT_EQ(row.find("e-"), std::string::npos) << row;
      EXPECT_EQ(row.find("e+"), std::string::npos) << row;
    }
  }
  EXPECT_NE(rowOf(lines, "    direction").find(" 0.00000000000000000000000000000002"),
            std::string::npos)
      << lines;
}

// ---- a table's columns, from rows written by hand --------------------------

// A scalar row (or a vector row when three values are given).
TableRow handRow(const char* label, std::initializer_list<float> values,
                 RowGroup group = RowGroup::TensorUnits, RowUnit unit = RowUnit::None) {
  TableRow r{};
  r.key = label;
  r.label = label;
  r.count = static_cast<int>(values.size());
  r.defined = true;
  int k = 0;
  for (float v : values)
    r.value[k++] = v;
  r.unit = unit;
  r.group = group;
  return r;
}

// The lines of a stress panel of the given units holding just these rows.
std::string handTableLines(const std::vector<TableRow>& rows, const char* units = "MPa") {
  static PanelRows table;
  PanelValues panel = panelFor({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 0, 0}, {0, 0, 1});
  std::memset(panel.units, ' ', kLabelLength);
  std::memcpy(panel.units, units, std::strlen(units));
  table.rowCount = 0;
  for (const TableRow& r : rows)
    table.rows[table.rowCount++] = r;
  std::string lines;
  panelTableLines(panel, table, keepLines, &lines);
  return lines;
}

struct ThresholdCase {
  const char* what;
  float typical;  // the value of the `many` rows
  int many;
  int ones;   // rows of 1, which show the column's notation
  int zeros;  // rows of 0, which do not count
  bool scientific;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
  *os << c.what;
}

class ColumnNotation : public testing::TestWithParam<ThresholdCase> {};

// The median magnitude of a column's finite values that are not zero decides
// its notation: fixed from 1e-5 up to 1e9, both sides of each limit.
TEST_P(ColumnNotation, FromTheMedianMagnitude) {
  const ThresholdCase& c = GetParam();
  std::vector<TableRow> rows;
  for (int i = 0; i < c.many; ++i)
    rows.push_back(handRow("x", {c.typical}));
  for (int i = 0; i < c.ones; ++i)
    rows.push_back(handRow("o", {1.0f}));
  for (int i = 0; i < c.zeros; ++i)
    rows.push_back(handRow("z", {0.0f}));
  const std::string lines = handTableLines(rows);
  const std::string one = rowOf(lines, "  o");
  EXPECT_TRUE(one.ends_with(c.scientific ? " 1e+00" : " 1")) << lines;
}

INSTANTIATE_TEST_SUITE_P(Table, ColumnNotation,
                         testing::Values(
                             // The float nearest 1e-5 lies below it.
                             ThresholdCase{"just under 1e-5", 1e-5f, 3, 1, 0, true},
                             ThresholdCase{"the first float from 1e-5", 1.00000008e-5f, 3, 1, 0,
                                           false},
                             ThresholdCase{"just under 1e9", 999999936.0f, 2, 2, 0, false},
                             ThresholdCase{"1e9", 1e9f, 3, 1, 0, true},
                             // Of four values the median is the third smallest.
                             ThresholdCase{"1e9, the upper middle", 1e9f, 2, 2, 0, true},
                             ThresholdCase{"zeros left out", 1e9f, 2, 2, 2, true},
                             ThresholdCase{"only zeros: fixed", 0.0f, 0, 1, 3, false}));

// A word stands where a one-digit number would: "-Infinity" as a negative one.
TEST(ColumnAlignment, WordsStandWhereOneDigitWould) {
  const std::string lines =
      handTableLines({handRow("a", {1.5f}), handRow("b", {-kInf}), handRow("c", {12.25f}),
                      handRow("d", {kNaN}), handRow("e", {kInf}), handRow("f", {-3.0f})});
  EXPECT_EQ(lines.substr(lines.find('\n') + 1),
            "  a   1.5\n"
            "  b  -Infinity\n"
            "  c  12.25\n"
            "  d   NaN\n"
            "  e   Infinity\n"
            "  f  -3\n")
      << lines;
}

// Each component aligned on its own point, two blanks between components.
TEST(ColumnAlignment, VectorComponentsEachOnTheirPoint) {
  const std::string lines =
      handTableLines({handRow("u", {0.5f, -0.25f, 1.0f}, RowGroup::Ratios),
                      handRow("v", {-1.0f, 10.0f, 0.125f}, RowGroup::Ratios)});
  EXPECT_EQ(lines.substr(lines.find('\n') + 1),
            "  u   0.5  -0.25  1\n"
            "  v  -1    10     0.125\n")
      << lines;
}

struct UnitCase {
  const char* units;
  RowUnit unit;
  const char* tail;
};

class UnitLabel : public testing::TestWithParam<UnitCase> {};

// A power goes after the label when it is one word of letters, else after
// the label in parentheses.
TEST_P(UnitLabel, PowerAfterAWordOrAfterParentheses) {
  const UnitCase& c = GetParam();
  const std::string lines =
      handTableLines({handRow("a", {2.0f}, RowGroup::TensorUnits, c.unit)}, c.units);
  EXPECT_EQ(rowOf(lines, "  a"), std::string("  a  2 ") + c.tail) << lines;
}

INSTANTIATE_TEST_SUITE_P(Table, UnitLabel,
                         testing::Values(UnitCase{"MPa", RowUnit::UnitsSquared, "MPa\xC2\xB2"},
                                         UnitCase{"MPa", RowUnit::UnitsCubed, "MPa\xC2\xB3"},
                                         UnitCase{"ksi", RowUnit::Units, "ksi"},
                                         UnitCase{"N/mm", RowUnit::UnitsSquared, "(N/mm)\xC2\xB2"},
                                         UnitCase{"N/mm", RowUnit::UnitsCubed, "(N/mm)\xC2\xB3"},
                                         UnitCase{"N/mm", RowUnit::Units, "N/mm"},
                                         UnitCase{"kN m", RowUnit::UnitsSquared, "(kN m)\xC2\xB2"},
                                         UnitCase{"N/mm", RowUnit::Degrees, "deg"}));

// The elastic constants of a strain panel are in the stress units, and in a
// column of their own: strains of 1e-7 do not put them in exponent form.
TEST(TableModuli, StrainPanelsModuliInStressUnitsAndTheirOwnColumn) {
  PanelValues panel =
      panelFor({{1e-7f, 0, 0}, {0, 2e-7f, 0}, {0, 0, 3e-7f}}, {1, 0, 0}, {0, 0, 1}, false);
  std::memset(panel.units, ' ', kLabelLength);
  std::memcpy(panel.units, "MPa", 3);
  const std::string lines = tableLinesOf(panel);
  EXPECT_NE(rowOf(lines, "  P1").find(" 3e-07"), std::string::npos) << lines;
  EXPECT_TRUE(rowOf(lines, "  bulk modulus K").ends_with(" 133333.33 MPa")) << lines;
  EXPECT_TRUE(rowOf(lines, "  shear modulus G").ends_with(" 80000    MPa")) << lines;
  EXPECT_TRUE(rowOf(lines, "  Lame's constant lambda").ends_with(" 80000    MPa")) << lines;
}

// A four-byte character is one glyph (one the table does not hold: as wide
// as the font's size), and what follows it is measured as itself.
TEST(TextWidth, FourByteCharacterIsOneGlyph) {
  const char text[] =
      "\xF0\x9F\x98\x80"
      "A";
  const double a = measureText("A", 1, 12.0, Face::Sans).width;
  EXPECT_DOUBLE_EQ(measureText(text, 5, 12.0, Face::Sans).width, 12.0 + a);
  EXPECT_DOUBLE_EQ(measureText(text, 4, 12.0, Face::Sans).width, 12.0);
  EXPECT_DOUBLE_EQ(measureText("\xC3\xA9"
                               "A",
                               3, 12.0, Face::Sans)
                       .width,
                   measureText("\xC3\xA9", 2, 12.0, Face::Sans).width + a);
}

// Every byte from 0xA0 to 0xFF becomes the two-byte UTF-8 form of the same
// code point; the control bytes 0x80 to 0x9F become U+FFFD.
TEST(Latin1, EveryByteFromA0ToFF) {
  for (int byte = 0xA0; byte <= 0xFF; ++byte) {
    const char c = static_cast<char>(byte);
    TextLine line;
    line.latin1(&c, 1, false);
    ASSERT_EQ(line.length(), 2) << byte;
    const unsigned char lead = static_cast<unsigned char>(line.data()[0]);
    const unsigned char tail = static_cast<unsigned char>(line.data()[1]);
    EXPECT_EQ(lead & 0xE0, 0xC0) << byte;
    EXPECT_EQ(tail & 0xC0, 0x80) << byte;
    EXPECT_EQ(((lead & 0x1F) << 6) | (tail & 0x3F), byte) << byte;
  }
  const struct {
    const char* in;
    const char* out;
  } kSpots[] = {{"\xA0", "\xC2\xA0"}, {"\xBF", "\xC2\xBF"},     {"\xC0", "\xC3\x80"},
                {"\xFF", "\xC3\xBF"}, {"\x85", "\xEF\xBF\xBD"}, {"\x9F", "\xEF\xBF\xBD"}};
  for (const auto& spot : kSpots) {
    TextLine line;
    line.latin1(spot.in, 1, false);
    EXPECT_EQ(std::string(line.data(), static_cast<std::size_t>(line.length())), spot.out);
  }
}

struct CirclesCase {
  double p1, p2, p3;
  Circle large, lower, upper;
};

class Circles : public testing::TestWithParam<CirclesCase> {};

TEST_P(Circles, CentresAndRadiiFromThePairs) {
  const CirclesCase& c = GetParam();
  const MohrCircles m = mohrCircles(c.p1, c.p2, c.p3);
  EXPECT_EQ(m.large.centre, c.large.centre);
  EXPECT_EQ(m.large.radius, c.large.radius);
  EXPECT_EQ(m.lower.centre, c.lower.centre);
  EXPECT_EQ(m.lower.radius, c.lower.radius);
  EXPECT_EQ(m.upper.centre, c.upper.centre);
  EXPECT_EQ(m.upper.radius, c.upper.radius);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Circles,
    testing::Values(CirclesCase{3, 2, 1, {2, 1}, {1.5, 0.5}, {2.5, 0.5}},
                    CirclesCase{10, -2, -6, {2, 8}, {-4, 2}, {4, 6}},
                    CirclesCase{4, 4, 1, {2.5, 1.5}, {2.5, 1.5}, {4, 0}},
                    CirclesCase{0, 0, 0, {0, 0}, {0, 0}, {0, 0}},
                    // Out of order (a NaN-free fallback order): radii stay positive.
                    CirclesCase{1, 3, 2, {1.5, 0.5}, {2.5, 0.5}, {2, 1}}));

TEST(PictureRanges, HoldTheLargeCircleThePointsAndTheOriginWhenAsked) {
  const MohrCircles m = mohrCircles(10, 6, 4);  // large circle: centre 7, radius 3
  ViewRanges r = pictureRanges(m, true, nullptr, 0, 0.0);
  EXPECT_EQ(r.normal.low, 0.0);
  EXPECT_EQ(r.normal.high, 10.0);
  EXPECT_EQ(r.shear.low, -3.0);
  EXPECT_EQ(r.shear.high, 3.0);
  r = pictureRanges(m, false, nullptr, 0, 0.0);
  EXPECT_EQ(r.normal.low, 4.0);
  // A point outside the circles (a non-symmetric tensor) widens both.
  const PlotPoint outside{12, -5};
  r = pictureRanges(m, true, &outside, 1, 0.0);
  EXPECT_EQ(r.normal.high, 12.0);
  EXPECT_EQ(r.shear.low, -5.0);
  EXPECT_EQ(r.shear.high, 5.0);
  // The margin is a fraction of the larger extent, on every side.
  r = pictureRanges(m, true, nullptr, 0, 0.1);
  EXPECT_EQ(r.normal.low, -1.0);
  EXPECT_EQ(r.normal.high, 11.0);
  EXPECT_EQ(r.shear.high, 4.0);
  // Negative values: the origin stays in view on the right.
  r = pictureRanges(mohrCircles(-2, -3, -8), true, nullptr, 0, 0.0);
  EXPECT_EQ(r.normal.low, -8.0);
  EXPECT_EQ(r.normal.high, 0.0);
}

struct OriginCase {
  double p1, p3;
  bool inView;
};

class OriginInView : public testing::TestWithParam<OriginCase> {};

// Not when the large circle would take less than a quarter of the axis.
TEST_P(OriginInView, UnlessTheCirclesWouldShrinkToADot) {
  const OriginCase& c = GetParam();
  EXPECT_EQ(originInView(mohrCircles(c.p1, c.p3, c.p3)), c.inView) << c.p1 << " " << c.p3;
}

INSTANTIATE_TEST_SUITE_P(Table, OriginInView,
                         testing::Values(OriginCase{10, -10, true}, OriginCase{0, 0, true},
                                         OriginCase{100, 0, true}, OriginCase{4, 1, true},
                                         OriginCase{4, 3, true}, OriginCase{4, 3.01, false},
                                         OriginCase{1000.5, 999, false}, OriginCase{7, 7, false},
                                         OriginCase{-999, -1000.5, false}));

struct ViewCase {
  const char* what;
  Range normal, shear;
  double scale, originX, originY;
};

void PrintTo(const ViewCase& c, std::ostream* os) {
  *os << c.what;
}

class FitView : public testing::TestWithParam<ViewCase> {};

TEST_P(FitView, EqualScaleCentredInTheFrame) {
  const ViewCase& c = GetParam();
  const ViewMap map = fitView(c.normal, c.shear, Frame{10, 20, 100, 50});
  EXPECT_EQ(map.scale, c.scale) << c.what;
  EXPECT_EQ(map.originX, c.originX) << c.what;
  EXPECT_EQ(map.originY, c.originY) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, FitView,
                         testing::Values(ViewCase{"width decides", {0, 10}, {-2, 2}, 10, 10, 45},
                                         ViewCase{"height decides", {0, 10}, {-5, 5}, 5, 35, 45},
                                         ViewCase{
                                             "off-centre ranges", {-4, 6}, {-1, 3}, 10, 50, 55},
                                         ViewCase{"no extent at all", {3, 3}, {0, 0}, 25, -15, 45},
                                         ViewCase{"no shear extent", {0, 20}, {0, 0}, 5, 10, 45}));

TEST(FitView, PutsTheValuesAtTheirPixels) {
  const ViewMap map = fitView({-1, 3}, {-1, 1}, Frame{0, 0, 400, 200});
  EXPECT_EQ(map.x(-1), 0.0);
  EXPECT_EQ(map.x(3), 400.0);
  EXPECT_EQ(map.y(1), 0.0);  // shear upwards
  EXPECT_EQ(map.y(-1), 200.0);
}

struct StepCase {
  double span;
  int maxTicks;
  int mantissa, exponent;
};

class TickSteps : public testing::TestWithParam<StepCase> {};

TEST_P(TickSteps, SmallestRoundStepWithinTheCount) {
  const StepCase& c = GetParam();
  const TickStep step = chooseTickStep(c.span, c.maxTicks);
  EXPECT_EQ(step.mantissa, c.mantissa) << c.span;
  EXPECT_EQ(step.exponent, c.exponent) << c.span;
  EXPECT_LE(c.span / step.value, c.maxTicks + 1e-9) << c.span;
}

INSTANTIATE_TEST_SUITE_P(Table, TickSteps,
                         testing::Values(StepCase{10, 5, 2, 0}, StepCase{7, 7, 1, 0},
                                         StepCase{100, 6, 2, 1}, StepCase{1, 10, 1, -1},
                                         StepCase{0.0003, 7, 5, -5}, StepCase{550000, 7, 1, 5},
                                         StepCase{31, 7, 5, 0}, StepCase{3e-40, 7, 5, -41},
                                         StepCase{6.8e38, 7, 1, 38}));

// Far from the origin and narrow: 1000 and 1000 + 2^-40 a hundred pixels
// either side of the middle, where the origin's column is 2^49 pixels away.
TEST(FitView, KeepsTheColumnsOfANarrowViewFarFromTheOrigin) {
  const ViewMap map = fitView({1000, 1000 + 0x1p-40}, {-0x1p-41, 0x1p-41}, Frame{0, 0, 400, 200});
  EXPECT_EQ(map.x(1000), 100.0);
  EXPECT_EQ(map.x(1000 + 0x1p-40), 300.0);
  EXPECT_EQ(map.y(0x1p-41), 0.0);
  EXPECT_EQ(map.normalAt(300.0), 1000 + 0x1p-40);
}

TEST(TickIndices, NoneWhereAnIndexWouldPassTheLimit) {
  const TickStep step = chooseTickStep(1e-12, 10);
  const TickIndices t = tickIndices({1000.0, 1000.0 + 1e-12}, step);
  EXPECT_GT(t.first, t.last);
  const TickIndices near = tickIndices({1.0, 1.0 + 1e-12}, step);  // 1e13 ticks from 0
  EXPECT_LE(near.first, near.last);
}

TEST(TickIndices, EveryMultipleInsideTheRange) {
  const TickStep step = chooseTickStep(1.0, 10);  // 0.1
  const TickIndices t = tickIndices({-0.31, 1.0}, step);
  EXPECT_EQ(t.first, -3);
  EXPECT_EQ(t.last, 10);
}

struct LabelCase {
  long long index;
  int mantissa, exponent;
  const char* text;
};

class TickLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(TickLabels, ExactDecimals) {
  const LabelCase& c = GetParam();
  char out[32];
  const TickStep step{c.mantissa, c.exponent, 0.0};
  EXPECT_EQ(std::string(out, static_cast<std::size_t>(tickLabel(c.index, step, out))), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, TickLabels,
                         testing::Values(LabelCase{0, 5, -3, "0"}, LabelCase{3, 5, -3, "0.015"},
                                         LabelCase{-2, 1, -1, "-0.2"}, LabelCase{4, 5, -4, "0.002"},
                                         LabelCase{25, 1, -1, "2.5"}, LabelCase{12, 5, -1, "6"},
                                         LabelCase{-7, 1, 2, "-700"}, LabelCase{2, 5, 4, "100000"},
                                         LabelCase{3, 5, 6, "1.5e+07"},
                                         LabelCase{1, 5, -5, "5e-05"},
                                         LabelCase{-3, 2, -40, "-6e-40"},
                                         LabelCase{1, 1, 38, "1e+38"},
                                         LabelCase{-11, 5, -2, "-0.55"}));

// The picture of degenerate panels, captured line by line.
void capture(void* context, const char* bytes, int length) {
  static_cast<std::string*>(context)->append(bytes, static_cast<std::size_t>(length)).append("\n");
}

// diag(p1, p2, p3) seen along `first`; the report's principal values are
// the ones the picture falls back on when an entry is not finite.
PanelValues panelOf(float p1, float p2, float p3, const float (&first)[3] = {1, 1, 0}) {
  PanelValues p = panelFor({{p1, 0, 0}, {0, p2, 0}, {0, 0, p3}}, first, {0, 0, 1});
  std::memcpy(p.units, "MPa       ", kLabelLength);
  p.principal.value[0] = p1;
  p.principal.value[1] = p2;
  p.principal.value[2] = p3;
  p.principal.maximumShear = (p1 - p3) * 0.5f;
  return p;
}

std::string pictureOf(const PanelValues& panel) {
  MohrValues values{};
  values.panelCount = 1;
  values.panels[0] = panel;
  std::string svg;
  static MohrAccurate accurate;
  computeAllAccurate(values, accurate);
  writePicture(values, accurate, capture, &svg);
  return svg;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

struct PlaceCase {
  const char* what;
  Box room;
  std::vector<Box> taken;
  bool marked;  // the marker is in the scene, as a P mark is (a limit's name's is not)
  Marker marker;
  bool found;
  Box box;
  bool leader;
  double from[2], to[2];
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.what;
}

class LabelPlaces : public testing::TestWithParam<PlaceCase> {};

// A 20 x 10 label: the rings' places in their order, else the nearest clear
// place of the room's 4-pixel grid, the first of equally near ones.
TEST_P(LabelPlaces, RingsThenTheNearestPlaceOfTheGrid) {
  const PlaceCase& c = GetParam();
  Scene scene;
  scene.room = c.room;
  for (const Box& b : c.taken)
    scene.take(b);
  if (c.marked)
    scene.mark(c.marker.x, c.marker.y, c.marker.r);
  const LabelPlace got = labelPlace(scene, c.marker, 20.0, 10.0);
  ASSERT_EQ(got.found, c.found) << c.what;
  if (!c.found)
    return;
  const double box[4] = {got.box.left, got.box.top, got.box.right, got.box.bottom};
  const double want[4] = {c.box.left, c.box.top, c.box.right, c.box.bottom};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(box[i], want[i], 1e-9) << c.what << " side " << i;
  ASSERT_EQ(got.leader, c.leader) << c.what;
  for (int i = 0; i < 2 && c.leader; ++i) {
    EXPECT_NEAR(got.leaderFrom[i], c.from[i], 1e-9) << c.what;
    EXPECT_NEAR(got.leaderTo[i], c.to[i], 1e-9) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LabelPlaces,
    testing::Values(
        PlaceCase{"nothing near: above right on the first ring",
                  {0, 0, 400, 400},
                  {},
                  true,
                  {100, 100, 4},
                  true,
                  {100 + 6 * 0.7071, 100 - 6 * 0.7071 - 10, 120 + 6 * 0.7071, 100 - 6 * 0.7071},
                  false,
                  {},
                  {}},
        // Every ring's place lies within 250 of the origin: the nearest clear
        // column is 252, and of the rows level with the marker (92, 96, 100)
        // the first.
        PlaceCase{"every ring taken: the nearest place of the grid, with a leader",
                  {0, 0, 400, 400},
                  {{0, 0, 250, 250}},
                  true,
                  {100, 100, 4},
                  true,
                  {252, 92, 272, 102},
                  true,
                  {104, 100},
                  {252, 100}},
        // Only the column at 101 is clear between the two: the box ends a
        // pixel from the point, within a pixel of its 0.5 radius.
        PlaceCase{"every ring taken, the place a pixel from the point: no leader",
                  {1, 3, 399, 399},
                  {{122, 0, 400, 400}, {0, 0, 99.5, 400}},
                  false,
                  {100, 100, 0.5},
                  true,
                  {101, 91, 121, 101},
                  false,
                  {},
                  {}},
        PlaceCase{
            "no room at all", {0, 0, 10, 10}, {}, true, {5, 5, 1}, false, {}, false, {}, {}}));

struct DegenerateCase {
  const char* what;
  PanelValues panel;
  int circles;  // stroked circles (not dots)
  bool sentence;
  bool point;
  bool noPointSentence;
};

void PrintTo(const DegenerateCase& c, std::ostream* os) {
  *os << c.what;
}

class DegeneratePicture : public testing::TestWithParam<DegenerateCase> {};

TEST_P(DegeneratePicture, DrawsSensiblyAndOnlyFiniteNumbers) {
  const DegenerateCase& c = GetParam();
  const std::string svg = pictureOf(c.panel);
  EXPECT_EQ(count(svg, "fill=\"none\" stroke=\"#1f4e8c\""), c.circles) << c.what;
  EXPECT_EQ(count(svg, "no circles to draw"), c.sentence ? 1 : 0) << c.what;
  EXPECT_EQ(count(svg, "fill=\"#d35400\" stroke=\"white\" stroke-width=\"1\""), c.point ? 1 : 0)
      << c.what;
  for (const char* bad : {"nan", "inf", "NaN\"", "Infinity\""})
    EXPECT_EQ(count(svg, std::string("=\"") + bad), 0) << c.what << " " << bad;
  EXPECT_EQ(count(svg, "gives no point"), c.noPointSentence ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DegeneratePicture,
    testing::Values(DegenerateCase{"three values", panelOf(3, 2, 1), 3, false, true, false},
                    DegenerateCase{"two equal values", panelOf(4, 4, 1), 2, false, true, false},
                    DegenerateCase{"hydrostatic", panelOf(5, 5, 5), 0, false, true, false},
                    DegenerateCase{"zero tensor", panelOf(0, 0, 0), 0, false, true, false},
                    DegenerateCase{"NaN value", panelOf(3, -kInf, kNaN), 0, true, false, false},
                    DegenerateCase{"infinite value", panelOf(kInf, 1, 0), 0, true, false, false},
                    DegenerateCase{"NaN point", panelOf(3, 2, 1, {0, 0, 0}), 3, false, false,
                                   true}));

TEST(DegeneratePicture, ZeroTensorIsADotAtTheOrigin) {
  const std::string svg = pictureOf(panelOf(0, 0, 0));
  // The origin: the vertical axis's column and the horizontal axis's row.
  const std::string start = "<line class=\"axis\" x1=\"";
  const auto axis = svg.find(start, svg.find(start) + 1);
  ASSERT_NE(axis, std::string::npos);
  const auto at = axis + start.size();
  const std::string x = svg.substr(at, svg.find('"', at) - at);
  EXPECT_NE(svg.find("<circle cx=\"" + x + "\" cy=\"284.00\" r=\"5.00\" fill=\"#1f4e8c\""),
            std::string::npos)
      << svg;
}

// ---- the panels of the report's passes -------------------------------------

// The run state of an input already read: the tensor by rows, n and m, E and nu.
analysis::RunState& readState(analysis::CaseType caseType, const float (&t)[3][3],
                              const float (&first)[3], const float (&second)[3]) {
  analysis::RunState& s = analysis::runState;
  s = analysis::RunState{};
  s.caseType = caseType;
  std::memcpy(s.units, "MPa       ", sizeof s.units);
  s.tensor = test_values::byRows(t);
  for (int i = 0; i < 3; ++i) {
    s.firstVector.component[i] = first[i];
    s.secondVector.component[i] = second[i];
  }
  s.youngModulus = 200000.0f;
  s.poissonRatio = 0.25f;
  return s;
}

// diag(1, 3, 2): the solver's columns are the axes, its order 2, 3, 1. The
// panel holds the tensor the pass began with (not the principal tensor that
// replaces it), each direction in the report's order, and each stage's parts.
TEST(PassPanels, EachStageAsThePassHandsItOn) {
  static MohrValues values;
  computePanels(readState(1, {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}}, {1, 0, 0}, {0, 0, 1}), values);
  ASSERT_EQ(values.panelCount, 1);
  const PanelValues& p = values.panels[0];
  EXPECT_TRUE(p.stress());
  EXPECT_FALSE(p.elastic());
  EXPECT_EQ(std::string(p.name(), kNameLength), "ESFUERZOS    ");
  EXPECT_EQ(std::string(p.units, kLabelLength), "MPa       ");
  const float rows[3][3] = {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(p.tensor(i + 1, j + 1), rows[i][j]) << i << " " << j;
  EXPECT_TRUE(p.principal.converged);
  const float values3[3] = {3, 2, 1};
  const int axis[3] = {1, 2, 0};  // of P1, P2, P3
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(p.principal.value[k], values3[k]) << k;
    const Float3 d = p.direction(k);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(std::fabs(d.component[i]), i == axis[k] ? 1.0f : 0.0f) << k << " " << i;
  }
  EXPECT_EQ(p.first.parts.normal, 1.0f);   // n = x: T11
  EXPECT_EQ(p.second.parts.normal, 1.0f);  // m = z on diag(P1, P2, P3): P3
}

// Case type 4: the strain as read, then the stress converted from it, each
// with its own kind; both show E and nu.
TEST(PassPanels, AConversionGivesTheConvertedTensorItsPanel) {
  static MohrValues values;
  computePanels(readState(4, {{1e-3f, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1, 0, 0}, {0, 0, 1}), values);
  ASSERT_EQ(values.panelCount, 2);
  EXPECT_FALSE(values.panels[0].stress());
  EXPECT_TRUE(values.panels[1].stress());
  EXPECT_EQ(std::string(values.panels[0].name(), kNameLength), "DEFORMACIONES");
  EXPECT_TRUE(values.panels[0].elastic() && values.panels[1].elastic());
  EXPECT_EQ(values.panels[0].tensor(1, 1), 1e-3f);
  // lambda = G = 80000: sigma11 = (lambda + 2 G) 1e-3, sigma22 = lambda 1e-3.
  EXPECT_NEAR(values.panels[1].tensor(1, 1), 240.0f, 1e-3f);
  EXPECT_NEAR(values.panels[1].tensor(2, 2), 80.0f, 1e-3f);
  EXPECT_NEAR(values.panels[1].principal.value[0], 240.0f, 1e-3f);
}

}  // namespace
