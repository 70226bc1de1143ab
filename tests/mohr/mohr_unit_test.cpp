// The companion program's pieces without a file: the shortest digits, the
// derived values, the circles, the view, the ticks and what the picture
// writes for degenerate states.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "mohr/derived_values.h"
#include "mohr/geometry.h"
#include "mohr/shortest_digits.h"
#include "mohr/svg_picture.h"
#include "mohr/value_table.h"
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
    testing::Values(DigitsCase{0.1f, "0.1"}, DigitsCase{1.0f, "1"}, DigitsCase{-2.5f, "-2.5"},
                    DigitsCase{16777216.0f, "16777216"}, DigitsCase{1e10f, "1e+10"},
                    DigitsCase{0.00024437968f, "0.00024437968"},
                    DigitsCase{3.4028235e38f, "3.4028235e+38"},
                    DigitsCase{1.17549435e-38f, "1.1754944e-38"}, DigitsCase{0.0f, "0"},
                    DigitsCase{-0.0f, "-0"}, DigitsCase{kNaN, "NaN"}, DigitsCase{kInf, "Infinity"},
                    DigitsCase{-kInf, "-Infinity"},
                    // Subnormal values, which the run's mode reads as zero.
                    DigitsCase{fromBits(0x00000001u), "1e-45"},
                    DigitsCase{fromBits(0x80000001u), "-1e-45"},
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

struct DerivedCase {
  const char* what;
  float p1, p2, p3;
  float mean, vonMises, octahedral, volumetric, engineering;
};

class DerivedValues : public testing::TestWithParam<DerivedCase> {};

TEST_P(DerivedValues, FollowTheDefinitions) {
  const DerivedCase& c = GetParam();
  EXPECT_FLOAT_EQ(meanNormalStress(c.p1, c.p2, c.p3), c.mean) << c.what;
  EXPECT_FLOAT_EQ(vonMisesStress(c.p1, c.p2, c.p3), c.vonMises) << c.what;
  EXPECT_FLOAT_EQ(octahedralShearStress(c.p1, c.p2, c.p3), c.octahedral) << c.what;
  EXPECT_FLOAT_EQ(volumetricStrain(c.p1, c.p2, c.p3), c.volumetric) << c.what;
  EXPECT_FLOAT_EQ(maximumEngineeringShear(c.p1, c.p3), c.engineering) << c.what;
}

// Expected values from the closed forms: uniaxial s gives von Mises s and
// octahedral s*sqrt(2)/3; pure shear t gives sqrt(3)*t and t*sqrt(6)/3.
INSTANTIATE_TEST_SUITE_P(
    Table, DerivedValues,
    testing::Values(
        DerivedCase{"uniaxial", 100.0f, 0.0f, 0.0f, 33.333333f, 100.0f, 47.140452f, 100.0f, 100.0f},
        DerivedCase{"pure shear", 2.0f, 0.0f, -2.0f, 0.0f, 3.4641016f, 1.6329932f, 0.0f, 4.0f},
        DerivedCase{"hydrostatic", -5.0f, -5.0f, -5.0f, -5.0f, 0.0f, 0.0f, -15.0f, 0.0f},
        DerivedCase{"three values", 3.0f, 2.0f, 1.0f, 2.0f, 1.7320508f, 0.81649658f, 6.0f, 2.0f}));

TEST(DerivedValues, OctahedralIsTheSquareRootOfTwoNinthsOfVonMisesSquared) {
  // tau_oct = sqrt(2)/3 * sigma_vm for any state.
  const float vm = vonMisesStress(7.0f, -1.5f, -4.0f);
  EXPECT_NEAR(octahedralShearStress(7.0f, -1.5f, -4.0f), vm * 0.47140452f, 1e-5f);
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

TEST(PictureRanges, HoldTheOriginTheLargeCircleAndThePoint) {
  const MohrCircles m = mohrCircles(10, 6, 4);  // large circle: centre 7, radius 3
  ViewRanges r = pictureRanges(m, false, 0, 0, 0.0);
  EXPECT_EQ(r.normal.low, 0.0);
  EXPECT_EQ(r.normal.high, 10.0);
  EXPECT_EQ(r.shear.low, -3.0);
  EXPECT_EQ(r.shear.high, 3.0);
  // A point outside the circles (a non-symmetric tensor) widens both.
  r = pictureRanges(m, true, 12, -5, 0.0);
  EXPECT_EQ(r.normal.high, 12.0);
  EXPECT_EQ(r.shear.low, -5.0);
  EXPECT_EQ(r.shear.high, 5.0);
  // The margin is a fraction of the larger extent, on every side.
  r = pictureRanges(m, false, 0, 0, 0.1);
  EXPECT_EQ(r.normal.low, -1.0);
  EXPECT_EQ(r.normal.high, 11.0);
  EXPECT_EQ(r.shear.high, 4.0);
  // Negative values: the origin stays in view on the right.
  r = pictureRanges(mohrCircles(-2, -3, -8), false, 0, 0, 0.0);
  EXPECT_EQ(r.normal.low, -8.0);
  EXPECT_EQ(r.normal.high, 0.0);
}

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

struct SecondLabelCase {
  double x1, x2;
  bool below;
};

class SecondLabel : public testing::TestWithParam<SecondLabelCase> {};

TEST_P(SecondLabel, GoesBelowWhenItWouldReachP1) {
  EXPECT_EQ(secondLabelBelow(GetParam().x1, GetParam().x2, 30.0), GetParam().below);
}

INSTANTIATE_TEST_SUITE_P(Table, SecondLabel,
                         testing::Values(SecondLabelCase{300, 200, false},
                                         SecondLabelCase{300, 270, false},
                                         SecondLabelCase{300, 271, true},
                                         SecondLabelCase{300, 300, true}));

// The picture of degenerate panels, captured line by line.
void capture(void* context, const char* bytes, int length) {
  static_cast<std::string*>(context)->append(bytes, static_cast<std::size_t>(length)).append("\n");
}

PanelValues panelOf(float p1, float p2, float p3, float sn, float st) {
  PanelValues p{};
  p.stress = true;
  p.converged = true;
  std::memcpy(p.name, "ESFUERZOS    ", kNameLength);
  std::memcpy(p.units, "MPa       ", kLabelLength);
  p.principal[0] = p1;
  p.principal[1] = p2;
  p.principal[2] = p3;
  p.maximumShear = (p1 - p3) * 0.5f;
  p.firstNormal = sn;
  p.firstShear = st;
  return p;
}

std::string pictureOf(const PanelValues& panel) {
  MohrValues values{};
  values.panelCount = 1;
  values.panels[0] = panel;
  std::string svg;
  writePicture(values, capture, &svg);
  return svg;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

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
  EXPECT_EQ(count(svg, "fill=\"#d35400\" stroke"), c.point ? 1 : 0) << c.what;
  for (const char* bad : {"nan", "inf", "NaN\"", "Infinity\""})
    EXPECT_EQ(count(svg, std::string("=\"") + bad), 0) << c.what << " " << bad;
  EXPECT_EQ(count(svg, "gives no point"), c.noPointSentence ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DegeneratePicture,
    testing::Values(
        DegenerateCase{"three values", panelOf(3, 2, 1, 2, 0.5f), 3, false, true, false},
        DegenerateCase{"two equal values", panelOf(4, 4, 1, 3, 1), 2, false, true, false},
        DegenerateCase{"hydrostatic", panelOf(5, 5, 5, 5, 0), 0, false, true, false},
        DegenerateCase{"zero tensor", panelOf(0, 0, 0, 0, 0), 0, false, true, false},
        DegenerateCase{"NaN value", panelOf(3, -kInf, kNaN, 3, 0), 0, true, false, false},
        DegenerateCase{"infinite value", panelOf(kInf, 1, 0, 1, 0), 0, true, false, false},
        DegenerateCase{"NaN point", panelOf(3, 2, 1, kNaN, kNaN), 3, false, false, true}));

TEST(DegeneratePicture, ZeroTensorIsADotAtTheOrigin) {
  const std::string svg = pictureOf(panelOf(0, 0, 0, 0, 0));
  // The origin: the vertical axis's column and the horizontal axis's row.
  const auto axis = svg.find("<line x1=\"", svg.find("stroke-width=\"1.2\"") + 1);
  ASSERT_NE(axis, std::string::npos);
  const std::string x = svg.substr(axis + 10, svg.find('"', axis + 10) - axis - 10);
  EXPECT_NE(svg.find("<circle cx=\"" + x + "\" cy=\"284.00\" r=\"5.00\" fill=\"#1f4e8c\""),
            std::string::npos)
      << svg;
}

}  // namespace
