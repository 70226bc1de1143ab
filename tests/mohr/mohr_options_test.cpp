// tensorstate-mohr's options as a whole process: what each adds to the table
// and the JSON on one input, what a picture with them holds, and the table
// of bad option values, each refused with status 2, a message naming the
// option and nothing written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/input_text.h"

namespace {

using test_support::ChildOutcome;
using test_support::ChildPlan;
using test_support::Input;
using test_support::TempFolder;

// MOHR_EXE has to be defined when this test is compiled, as text a string can be built from; it
// names the program that every case starts.
const std::string kMohr = MOHR_EXE;

// The reference to an array of exactly three strings makes any other number of rows a compile
// error. The default rows form a symmetric tensor; the refusal cases use it, since there only the
// case type and the options matter.
std::string input(int caseType,
                  const std::string (&rows)[3] = {"50 20 -10", "20 30 0", "-10 0 40"}) {
  return test_support::inputText(caseType, rows);
}

// targetCommand returns a vector, so the options are appended after whatever words it holds
// instead of being placed at a fixed index. Each call is one full process, started for the given
// folder with its input closed, so two calls share only what lies in that folder.
ChildOutcome run(const TempFolder& folder, const std::vector<std::string>& args) {
  std::vector<std::string> argv = test_support::targetCommand(kMohr);
  argv.insert(argv.end(), args.begin(), args.end());
  ChildPlan plan;
  plan.inputMode = Input::Closed;
  return test_support::runProgram(argv, folder.path(), plan);
}

// The table's row with this label: its text after the label, blanks
// squeezed; empty when there is none.
std::string rowOf(const std::string& table, const std::string& label) {
  // Labels are written with the table's own indentation, as in "  nu", and lose it here because
  // the search below starts at each line's first non-blank. A label needs at least one non-blank
  // character: with none, find_first_not_of gives npos and substr throws.
  const std::string name = label.substr(label.find_first_not_of(' '));
  for (const std::string& line : test_support::splitLines(table)) {
    const std::size_t at = line.find_first_not_of(' ');
    // Two blanks must follow the name, so a label that merely begins a longer one does not match:
    // "nu" accepts "nu   0.25" but not "nu something". A line too short to hold the name and both
    // blanks compares unequal and is skipped.
    if (at == std::string::npos || line.compare(at, name.size() + 2, name + "  ") != 0)
      continue;
    std::string rest;
    // A blank is only remembered here and written out when the next visible character arrives, and
    // only if something precedes it. Leading and trailing blanks therefore vanish and inner runs
    // become one: "    -20    -60 MPa" gives "-20 -60 MPa". The bytes of a UTF-8 character such as
    // the cube sign pass through unchanged.
    bool blank = true;
    for (char c : line.substr(at + name.size())) {
      if (c == ' ') {
        blank = true;
        continue;
      }
      if (blank && !rest.empty())
        rest += ' ';
      rest += c;
      blank = false;
    }
    // The first matching line wins, so a label that occurs twice in the table can only be tested
    // at its first place.
    return rest;
  }
  // No case expects an empty row, so a label that has disappeared from the table fails the
  // comparison and does not pass unnoticed.
  return "";
}

// The cases fill this by position, so the order of the members is part of the table below. The
// label keeps its leading blanks, while the row is written as rowOf returns it, with single blanks
// between values, unit and flag.
struct Shown {
  const char* what;
  int caseType;
  std::string rows[3];
  std::vector<std::string> args;
  const char* label;
  const char* row;  // the values and unit as the table writes them
};

// GoogleTest finds this overload through the parameter's type, so it must stay in the same
// namespace as Shown. With it a failing case is reported by its description and not as a dump of
// bytes.
void PrintTo(const Shown& c, std::ostream* os) {
  *os << c.what;
}

// The parameterized cases register as Table/OptionRows, so the plain TEST further down that also
// uses the name OptionRows belongs to a separate suite and does not need this fixture.
class OptionRows : public testing::TestWithParam<Shown> {};

TEST_P(OptionRows, TheTableShowsTheExactValue) {
  const Shown& c = GetParam();
  TempFolder folder;
  folder.write("DATOS.DAT", input(c.caseType, c.rows));
  const ChildOutcome r = run(folder, c.args);
  // A failed run stops the case here and shows the program's own error text; comparing rows of an
  // absent table would only hide the cause.
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(rowOf(r.out, c.label), c.row) << r.out;
  // The second run repeats the same options on the same DATOS.DAT with --json added. The lambda
  // works on a copy because the parameter is const.
  const ChildOutcome json = run(folder, [&] {
    std::vector<std::string> a = c.args;
    a.push_back("--json");
    return a;
  }());
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  // Only the presence of the label is checked in the JSON, not its value. The label is expected
  // without the table's indentation, and the quotes on both sides make the match exact.
  EXPECT_NE(json.out.find("\"label\": \"" +
                          std::string(c.label).substr(std::string(c.label).find_first_not_of(' ')) +
                          "\""),
            std::string::npos);
}

// One normal stress of 100 gives sqrt(3 J2) = 100, so a yield strength of 250 has the factor 2.5.
// The cases list the three elements one by one because an array member cannot be initialized from
// another array.
const std::string kUniaxial[3] = {"100 0 0", "0 0 0", "0 0 0"};
// The principal stresses are 100, 0 and -100. Tresca gives 250/200 = 1.25, and Mohr-Coulomb with
// equal strengths gives 1/(100/250 + 100/250) = 1.25 too, so the governing row must name both. Von
// Mises gives 250/(100 sqrt(3)) = 1.4433757.
const std::string kShear[3] = {"0 100 0", "100 0 0", "0 0 0"};
// Here theta_p is half of atan2(2*60, -20 - 90), that is 132.51/2 = 66.255 degrees. A plain
// arctangent of 120/-110 would lose the quadrant and give a negative angle.
const std::string kPlaneState[3] = {"-20 60 0", "60 90 0", "0 0 0"};

// The quarter turn has x' = y and y' = -x, so row 1 is T22, -T21, T23 = 30, -20, 5. The axes 1,2,2
// and 2,1,-2 are orthogonal but of length 3: I3 stays at the determinant, 37750, only if they are
// scaled to unit length. E=200 with G=80 gives nu = 200/160 - 1 = 0.25. With nu=0.25 and G=-80, E
// = 2*(-80)*1.25 = -200, which is shown with a flag and not refused, because nu itself lies within
// its limits.
INSTANTIATE_TEST_SUITE_P(Table, OptionRows,
                         testing::Values(Shown{"uniaxial, von Mises",
                                               1,
                                               {kUniaxial[0], kUniaxial[1], kUniaxial[2]},
                                               {"--yield", "250"},
                                               "factor of safety, von Mises S/sqrt(3 J2)",
                                               "2.5"},
                                         Shown{"pure shear, governing",
                                               1,
                                               {kShear[0], kShear[1], kShear[2]},
                                               {"--yield=250", "--strengths", "250,250"},
                                               "  governing: Tresca, Mohr-Coulomb",
                                               "1.25"},
                                         Shown{"pure shear, von Mises",
                                               1,
                                               {kShear[0], kShear[1], kShear[2]},
                                               {"--yield", "250"},
                                               "factor of safety, von Mises S/sqrt(3 J2)",
                                               "1.4433757"},
                                         Shown{"textbook plane, theta_p",
                                               1,
                                               {kPlaneState[0], kPlaneState[1], kPlaneState[2]},
                                               {"--plane", "xy"},
                                               "  principal angle theta_p from x to y",
                                               "66.255226 deg"},
                                         Shown{"textbook plane, pole",
                                               1,
                                               {kPlaneState[0], kPlaneState[1], kPlaneState[2]},
                                               {"--plane", "xy"},
                                               "  pole (sigma_x, -tau_xy)",
                                               "-20 -60 MPa"},
                                         Shown{"plane zx",
                                               1,
                                               {"1 2 3", "2 5 6", "3 6 9"},
                                               {"--plane=zx"},
                                               "plane zx: face z (sigma_z, tau_zx)",
                                               "9 3 MPa"},
                                         Shown{"quarter turn about z",
                                               1,
                                               {"50 20 -10", "20 30 5", "-10 5 40"},
                                               {"--basis", "0,1,0,-1,0,0"},
                                               "  tensor in x', y', z': row 1",
                                               "30 -20 5 MPa"},
                                         Shown{"rotated invariant",
                                               1,
                                               {"50 20 -10", "20 30 5", "-10 5 40"},
                                               {"--basis", "1,2,2,2,1,-2"},
                                               "  its I3",
                                               "37750 MPa\xC2\xB3"},
                                         Shown{"elastic from E and G",
                                               1,
                                               {"1 0 0", "0 0 0", "0 0 0"},
                                               {"--elastic", "E=200,G=80"},
                                               "  nu",
                                               "0.25"},
                                         Shown{"elastic, a negative E flagged",
                                               1,
                                               {"1 0 0", "0 0 0", "0 0 0"},
                                               {"--elastic", "nu=0.25,G=-80"},
                                               "elastic constants: E",
                                               "-200 ! outside the physical limits"},
                                         Shown{"strain converted to stress",
                                               4,
                                               {"1e-3 0 0", "0 0 0", "0 0 0"},
                                               {"--yield", "500"},
                                               "factor of safety, Tresca S/(P1-P3)",
                                               "3.2499998"}));

// What the state leaves undefined is "undefined" in the table and null in
// the JSON: the angles of a plane whose circle is a point, and DATOS.DAT's
// constants that divide by 1 - 2 nu = 0.
TEST(OptionRows, UndefinedValuesAreUndefinedAndNull) {
  TempFolder folder;
  // Equal normal stresses and no shear in the xy plane shrink its circle to the point 5, so no
  // direction in that plane is principal above another.
  const std::string point[3] = {"5 0 0", "0 5 0", "0 0 -3"};
  folder.write("DATOS.DAT", test_support::inputText(3, point, 18, 18, "200000 0.5"));
  // The option's own nu of 0.3 is valid, so the undefined constants looked for below can only stem
  // from the 0.5 in DATOS.DAT.
  const std::vector<std::string> args = {"--plane", "xy", "--elastic", "E=200,nu=0.3"};
  const ChildOutcome table = run(folder, args);
  ASSERT_EQ(table.exitStatus, 0) << table.err;
  EXPECT_EQ(rowOf(table.out, "  principal angle theta_p from x to y"), "undefined");
  EXPECT_EQ(rowOf(table.out, "  maximum shear angle theta_s"), "undefined");
  // The radius of a point circle is a proper 0, and must not be swept along with the undefined
  // angles.
  EXPECT_EQ(rowOf(table.out, "  radius, maximum in-plane shear"), "0 MPa");
  // The raw text is searched instead of using rowOf, which would squeeze the blanks; this also
  // pins the column width and the gap before the flag.
  EXPECT_NE(table.out.find("bulk modulus K                                  undefined  ! outside "
                           "the physical limits"),
            std::string::npos)
      << table.out;
  std::vector<std::string> jsonArgs = args;
  jsonArgs.push_back("--json");
  const ChildOutcome json = run(folder, jsonArgs);
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  // This loop proves only that the entries are still listed when they have no value. That the
  // value is null is checked below for one angle and one constant.
  for (const char* key : {"plane_theta_p", "plane_theta_s", "input_K", "input_lambda", "input_M"})
    EXPECT_NE(json.out.find("{\"key\": \"" + std::string(key) + "\""), std::string::npos) << key;
  EXPECT_NE(json.out.find("\"key\": \"plane_theta_p\", \"label\": \"principal angle theta_p "
                          "from x to y\", \"value\": null, \"unit\": \"deg\"}"),
            std::string::npos)
      << json.out;
  // A flagged entry carries its flag after the unit, whereas the angle above closes right after
  // its unit: undefined by itself does not mean flagged.
  EXPECT_NE(json.out.find("\"key\": \"input_K\", \"label\": \"bulk modulus K\", \"value\": null, "
                          "\"unit\": \"MPa\", \"flag\": \"outside the physical limits\"}"),
            std::string::npos)
      << json.out;
}

// The message leaves out the "tensorstate-mohr: " prefix, which the test adds. Most messages end
// with the offending text exactly as it was given, so a changed echo fails as well.
struct Refused {
  const char* what;
  int caseType;
  std::vector<std::string> args;
  std::string message;  // the first line of standard error
};

void PrintTo(const Refused& c, std::ostream* os) {
  *os << c.what;
}

class BadOptions : public testing::TestWithParam<Refused> {};

TEST_P(BadOptions, AreRefusedWithStatus2WritingNothing) {
  const Refused& c = GetParam();
  TempFolder folder;
  // The text is kept so that the file can be compared with it after the run.
  const std::string datos = input(c.caseType);
  folder.write("DATOS.DAT", datos);
  const ChildOutcome r = run(folder, c.args);
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  EXPECT_EQ(r.out, "");
  // Only the first line is compared, since the usage text follows it. Without any line break find
  // returns npos and substr takes the whole text, so the comparison still works.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tensorstate-mohr: " + c.message);
  // The leading line break requires the usage to start on a line of its own, after the message.
  EXPECT_NE(r.err.find("\nUsage: tensorstate-mohr [--json]"), std::string::npos) << r.err;
  // The folder must still hold the input alone, so a picture or any other file left behind by a
  // refused run fails here.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"DATOS.DAT"});
  EXPECT_EQ(folder.read("DATOS.DAT"), datos);
}

// Each case is meant to meet one check. A strength of 250 is valid, so on case type 2 only the
// kind of tensor can refuse it. The axes 1,0,0 and 1,1,0 have a cosine of 0.707, far above 0.001.
// E=200 with G=50 gives nu = 200/100 - 1 = 1, and nu=0.5 sits on the excluded limit itself. E=100
// with M=50 leads to 2 nu^2 - nu + 1 = 0, whose discriminant is -7, so no real nu exists.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptions,
    testing::Values(
        Refused{"plane without value", 1, {"--plane"}, "--plane: a value is missing"},
        Refused{"unknown plane", 1, {"--plane", "xz"}, "--plane: not a plane (xy, yz or zx): xz"},
        Refused{
            "plane twice", 1, {"--plane", "xy", "--plane=yz"}, "--plane: given twice: --plane=yz"},
        Refused{"yield not a number", 1, {"--yield", "abc"}, "--yield: not a finite number: abc"},
        Refused{"yield empty", 1, {"--yield="}, "--yield: not a finite number: "},
        Refused{
            "yield with a unit", 1, {"--yield", "250MPa"}, "--yield: not a finite number: 250MPa"},
        Refused{"yield infinite", 1, {"--yield", "inf"}, "--yield: not a finite number: inf"},
        Refused{
            "yield zero", 1, {"--yield", "0"}, "--yield: the yield strength must be above 0: 0"},
        Refused{"yield negative",
                1,
                {"--yield", "-250"},
                "--yield: the yield strength must be above 0: -250"},
        Refused{"yield on a strain",
                2,
                {"--yield", "250"},
                "--yield: does not apply: DATOS.DAT holds a strain tensor with no conversion to "
                "stress (case type 2)"},
        Refused{"strengths on a strain",
                2,
                {"--strengths", "100,400"},
                "--strengths: does not apply: DATOS.DAT holds a strain tensor with no "
                "conversion to stress (case type 2)"},
        Refused{"one strength",
                1,
                {"--strengths", "100"},
                "--strengths: not two finite numbers St,Sc: 100"},
        Refused{"three strengths",
                1,
                {"--strengths", "1,2,3"},
                "--strengths: not two finite numbers St,Sc: 1,2,3"},
        Refused{"a missing number",
                1,
                {"--strengths", "100,"},
                "--strengths: not two finite numbers St,Sc: 100,"},
        Refused{"compressive as a negative",
                1,
                {"--strengths", "100,-400"},
                "--strengths: the tensile and the compressive strength (a magnitude) must be "
                "above 0: 100,-400"},
        Refused{"basis of five",
                1,
                {"--basis", "1,0,0,0,1"},
                "--basis: not six finite numbers X1,X2,X3,Y1,Y2,Y3: 1,0,0,0,1"},
        Refused{"basis zero x'",
                1,
                {"--basis", "0,0,0,0,1,0"},
                "--basis: the x' axis X1,X2,X3 has zero length: 0,0,0,0,1,0"},
        Refused{"basis zero y'",
                1,
                {"--basis", "1,0,0,0,0,0"},
                "--basis: the y' axis Y1,Y2,Y3 has zero length: 1,0,0,0,0,0"},
        Refused{"basis not orthogonal",
                1,
                {"--basis", "1,0,0,1,1,0"},
                "--basis: the x' and y' axes are not at a right angle (|cos| above 0.001): "
                "1,0,0,1,1,0"},
        Refused{"elastic, one constant",
                1,
                {"--elastic", "E=200"},
                "--elastic: not two of E, nu, G, K, lambda, M as name=value,name=value: E=200"},
        Refused{"elastic, unknown name",
                1,
                {"--elastic", "E=200,mu=80"},
                "--elastic: not two of E, nu, G, K, lambda, M as name=value,name=value: "
                "E=200,mu=80"},
        Refused{"elastic, no number",
                1,
                {"--elastic", "E=,nu=0.3"},
                "--elastic: not two of E, nu, G, K, lambda, M as name=value,name=value: "
                "E=,nu=0.3"},
        Refused{"elastic, same twice",
                1,
                {"--elastic", "G=1,G=2"},
                "--elastic: one constant given twice: G=1,G=2"},
        Refused{"elastic, E and G with nu = 1",
                1,
                {"--elastic", "E=200,G=50"},
                "--elastic: these two give nu outside -1 < nu < 1/2: E=200,G=50"},
        Refused{"elastic, nu = 1/2",
                1,
                {"--elastic", "nu=0.5,K=100"},
                "--elastic: these two give nu outside -1 < nu < 1/2: nu=0.5,K=100"},
        Refused{"elastic, E and M with no solution",
                1,
                {"--elastic", "E=100,M=50"},
                "--elastic: these two determine no material (a divisor is 0 or no real "
                "solution): E=100,M=50"},
        Refused{"an unknown option still", 1, {"--planes", "xy"}, "unknown option: --planes"},
        Refused{"json with a value", 1, {"--json=yes"}, "unknown option: --json=yes"}));

}  // namespace
