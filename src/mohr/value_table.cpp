/*
 * Turns each panel's quantities into one ordered list of rows and writes that list as an aligned
 * text table or as JSON. buildTable fills the rows through Builder, which also decides whether the
 * report's own value is shown beside the accurate one; a registered callback may then add rows.
 * The text writer goes over the rows twice, first to measure and then to print. computeAllAccurate
 * has to fill the accurate values before either writer runs. The writers keep static row tables
 * and the callback is global, so calls must not overlap.
 */
#include "mohr/value_table.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "mohr/pass_floats.h"
#include "mohr/shortest_digits.h"
#include "numeric/jacobi.h"
#include "textio/writers/decimal_output.h"
#include "textio/writers/fixed_layout_writer.h"
#include "textio/writers/free_format_writer.h"

namespace mohr {
namespace {

// How the report prints a quantity, which decides whether its value is shown.
// FreeAndDouble: the strain's shear, printed with its double beside (GAMMA).
enum class ReportField { None, Free, FreeAndDouble, PrincipalStress, PrincipalStrain };

// Prints both values with the report's own formatters and compares the characters, so values that
// differ only beyond the printed digits count as the same.
bool sameField(float a, float b, ReportField field) {
  char x[64];
  char y[64];
  switch (field) {
    case ReportField::None:
      return true;
    case ReportField::FreeAndDouble:
      // Values that print alike can have doubles that do not: to one decimal 0.12 and 0.14 both
      // give 0.1, but 0.24 and 0.28 give 0.2 and 0.3. Both printed numbers must therefore agree.
      if (!sameField(a + a, b + b, ReportField::Free))
        return false;
      [[fallthrough]];
    case ReportField::Free:
      textio::formatFreeReal(a, x);
      textio::formatFreeReal(b, y);
      return std::memcmp(x, y, textio::kFreeFormatRealWidth) == 0;
    case ReportField::PrincipalStress:
    case ReportField::PrincipalStrain: {
      const int decimals = field == ReportField::PrincipalStress ? 4 : 7;
      textio::formatFixedPoint(a, 10, decimals, x);
      // Fixed fields are 10 characters wide, with 4 decimals for a stress and 7 for a strain; a
      // difference below the last decimal is not seen.
      textio::formatFixedPoint(b, 10, decimals, y);
      return std::memcmp(x, y, 10) == 0;
    }
  }
  return true;
}

// Appends rows to a table it does not own. The order of the calls is the order of the rows in both
// outputs.
struct Builder {
  PanelRows& table;

  // Takes the next free row without checking for room, so table.rows must be large enough for the
  // rows of buildTable and those of the callback.
  TableRow& row(const char* key, const char* label, RowUnit unit, RowGroup group) {
    TableRow& r = table.rows[table.rowCount++];
    // The table is reused from panel to panel; without this reset a row would keep the flag, the
    // report or the components of the row that stood here before.
    r = TableRow{};
    r.key = key;
    r.label = label;
    r.count = 1;
    r.unit = unit;
    r.group = group;
    return r;
  }
  void scalar(const char* key, const char* label, const Scalar& value, RowUnit unit,
              RowGroup group = RowGroup::TensorUnits, ReportField field = ReportField::None,
              float report = 0.0f) {
    TableRow& r = row(key, label, unit, group);
    // The value is copied even when it is undefined, so readers of a row must test defined before
    // using it.
    r.defined = value.defined;
    r.value[0] = value.value;
    r.report[0] = report;
    // The report's value is shown when the state leaves the accurate one undefined, or when the
    // two would print differently. With ReportField::None it is not shown at all.
    r.showsReport =
        field != ReportField::None && (!value.defined || !sameField(r.value[0], report, field));
  }
  // `choice`: the report's vector, shown when the state leaves this one
  // undefined (a direction inside a repeated value).
  void vector(const char* key, const char* label, const Vector& value, RowUnit unit, RowGroup group,
              const float* choice = nullptr) {
    // Unlike scalar, a defined vector is not compared with the report's: the choice matters only
    // when the accurate vector is undefined.
    TableRow& r = row(key, label, unit, group);
    r.count = 3;
    r.defined = value.defined;
    for (int i = 0; i < 3; ++i)
      r.value[i] = value.value[i];
    if (!value.defined && choice != nullptr) {
      r.showsReport = true;
      for (int i = 0; i < 3; ++i)
        r.report[i] = choice[i];
    }
  }
};

// A column's notation from its typical magnitude, the median of its finite
// values that are not zero: fixed from 1e-5 up to 1e9. Directions and angles
// are always fixed.
bool scientificFor(const PanelRows& table, RowGroup group) {
  if (group == RowGroup::Ratios || group == RowGroup::Angles)
    return false;
  // Room for three components in every row, the most a group can contribute.
  double magnitudes[kMaxRows * 3];
  int count = 0;
  for (int i = 0; i < table.rowCount; ++i) {
    const TableRow& row = table.rows[i];
    if (row.group != group || !row.defined)
      continue;
    for (int k = 0; k < row.count; ++k) {
      const textio::RealParts parts = textio::decompose(row.value[k]);
      // Zeros, NaNs and infinities have classes of their own and stay out; a NaN would also break
      // the ordering that nth_element needs.
      if (parts.kind == textio::RealClass::Finite)
        magnitudes[count++] = parts.magnitude;
    }
  }
  // A group with nothing but zeros, undefined or non-finite values has no typical size and is
  // written fixed.
  if (count == 0)
    return false;
  // Only the middle element has to be in place, so a full sort is not needed. For an even count
  // this is the upper of the two middle values: of 1, 2, 3 and 4 it takes 3.
  std::nth_element(magnitudes, magnitudes + count / 2, magnitudes + count);
  const double typical = magnitudes[count / 2];
  return typical < 1e-5 || typical >= 1e9;
}

// Characters before the decimal point (or before the exponent or the end);
// a word (NaN, Infinity) stands where a one-digit number would.
int pointAt(const char* text, int length) {
  // Looks past a minus sign to tell a word from a number. "-Infinity" gives 2, the same as "-1",
  // and "NaN" gives 1.
  const char first = text[0] == '-' && length > 1 ? text[1] : text[0];
  if (first == 'N' || first == 'I')
    return text[0] == '-' ? 2 : 1;
  for (int i = 0; i < length; ++i)
    if (text[i] == '.' || text[i] == 'e')
      return i;
  // No point and no exponent: the number is whole and all of it stands before the point, so "250"
  // gives 3.
  return length;
}

// Appends the unit as plain UTF-8, without XML escapes, since both the text table and the JSON
// writer use it.
void addUnit(const PanelValues& panel, RowUnit unit, TextLine& line) {
  if (unit == RowUnit::None)
    return;
  if (unit == RowUnit::Degrees) {
    line.add("deg");
    return;
  }
  // The field is padded with blanks, which would fail the letters-only test below, so they are
  // left out of the count first.
  int length = kLabelLength;
  while (length > 0 && panel.units[length - 1] == ' ')
    --length;
  bool word = length > 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(panel.units[i]);
    word = word && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  }
  // The UTF-8 bytes of the superscript two and three.
  const char* power = unit == RowUnit::UnitsSquared ? "\xC2\xB2"
                      : unit == RowUnit::UnitsCubed ? "\xC2\xB3"
                                                    : "";
  // Anything but a plain word is bracketed so that the power applies to all of it: "MPa" squared
  // is written MPa², but "N/mm" squared is written (N/mm)².
  if (*power != '\0' && !word)
    line.add("(").latin1(panel.units, kLabelLength, false).add(")").add(power);
  else
    line.latin1(panel.units, kLabelLength, false).add(power);
}

// The layout shared by all rows of one RowGroup. The widths are filled by the measuring pass of
// panelTableLines and read by its printing pass.
struct Column {
  bool scientific;  // the column's notation
  int before[3];    // widest part before the point, per component
  int after[3];     // widest part from the point on
};

}  // namespace

float nearestFloat(double x) {
  // The negated comparison also sends a NaN to the plain conversion, along with zeros and
  // everything in the normal range.
  if (!(std::fabs(x) < 0x1p-126) || x == 0.0)
    return static_cast<float>(x);
  // A subnormal float: the run's mode would flush the conversion to zero.
  const double scaled = std::fabs(x) * 0x1p149;
  double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  // Rounds to nearest with ties to even, as the hardware would: 2.5 becomes 2 and 3.5 becomes 4.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) == 1.0))
    whole += 1.0;
  // Rounding up to 2^23 carries into the exponent field and gives 0x00800000, the smallest normal
  // float, so that case needs no special handling. A value rounded down to zero keeps its sign.
  const std::uint32_t bits = static_cast<std::uint32_t>(whole) | (x < 0.0 ? 0x80000000u : 0u);
  return std::bit_cast<float>(bits);
}

// Writes x to out without a terminating NUL and returns the length. The text is the shortest that
// reads back as the same float, in either notation.
int valueText(float x, bool scientific, char* out) {
  const textio::RealParts parts = textio::decompose(x);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  // Tested on the bits, so a mode that flushes subnormals to zero in arithmetic cannot influence
  // the answer.
  const bool subnormal = (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
  if (parts.kind != textio::RealClass::Finite || subnormal)
    return shortestDigits(x, out);
  char shortest[kShortestCapacity];
  // Without a precision argument to_chars gives the fewest digits that round-trip. The digits and
  // the exponent are then taken from this one form.
  const int length = static_cast<int>(
      std::to_chars(shortest, shortest + kShortestCapacity, x, std::chars_format::scientific).ptr -
      shortest);
  if (scientific) {
    std::memcpy(out, shortest, static_cast<std::size_t>(length));
    return length;
  }
  // The same digits written out: "-d.ddde+XX" to "-ddd00" or "0.000ddd",
  // never the float's exact integer.
  int at = 0;
  int n = 0;
  if (shortest[0] == '-')
    out[n++] = shortest[at++];
  // A float never needs more than 9 significant digits to round-trip, so 16 is ample.
  char digits[16];
  int count = 0;
  for (; at < length && shortest[at] != 'e'; ++at)
    if (shortest[at] != '.')
      digits[count++] = shortest[at];
  int exponent = 0;
  // from_chars does not accept a plus sign, so it is skipped, while a minus is left for it to
  // read: "e+10" starts at "10" and "e-07" at "-07".
  std::from_chars(shortest + at + (shortest[at + 1] == '+' ? 2 : 1), shortest + length, exponent);
  if (exponent < 0) {
    out[n++] = '0';
    out[n++] = '.';
    // One zero for each place between the point and the first digit: 1.25e-03 has exponent -3, so
    // two zeros go in and the result is 0.00125.
    for (int i = -1; i > exponent; --i)
      out[n++] = '0';
    for (int i = 0; i < count; ++i)
      out[n++] = digits[i];
    return n;
  }
  // Runs until both the whole part and the digits are used up. 1.2345e+02 gets its point before
  // the fourth digit and becomes 123.45; 1.5e+03 runs out of digits and is filled up to 1500.
  for (int i = 0; i <= exponent || i < count; ++i) {
    if (i == exponent + 1)
      out[n++] = '.';
    out[n++] = i < count ? digits[i] : '0';
  }
  return n;
}

void panelTitle(const PanelValues& panel, TextLine& line, bool xml) {
  line.latin1(panel.name(), kNameLength, xml);
  if (panel.stress())
    line.add(" (").latin1(panel.units, kLabelLength, xml).add(")");
  else
    line.add(" (no units)");
}

// Only appends, neither clearing nor sending the line, so the caller can put its own indent in
// front.
void notConvergedSentence(TextLine& line) {
  char count[8];
  const auto end = std::to_chars(count, count + sizeof count, numeric::kSweepLimit).ptr;
  line.add("The eigen-solver did not converge in ")
      .add(count, static_cast<int>(end - count))
      .add(" sweeps: the report's values are those it had.");
}

namespace {
// One callback for the whole program, null until one is registered.
RowsAfter extraRows = nullptr;
}  // namespace

// Replaces any earlier callback; passing null turns the extra rows off.
void addRowsAfter(RowsAfter rows) {
  extraRows = rows;
}

// Refills the table from its start. Text and JSON both take their rows from here, so a row added
// here appears in both.
void buildTable(const PanelValues& panel, const AccurateValues& a, PanelRows& table) {
  table.rowCount = 0;
  Builder b{table};
  const bool s = panel.stress();
  const RowUnit u = s ? RowUnit::Units : RowUnit::None;
  const RowUnit u2 = s ? RowUnit::UnitsSquared : RowUnit::None;
  const RowUnit u3 = s ? RowUnit::UnitsCubed : RowUnit::None;
  constexpr RowGroup kUnits = RowGroup::TensorUnits;
  const ReportField principalField =
      s ? ReportField::PrincipalStress : ReportField::PrincipalStrain;
  static constexpr const char* kNames[3] = {"P1", "P2", "P3"};
  static constexpr const char* kDirections[3] = {"P1_direction", "P2_direction", "P3_direction"};
  static constexpr const char* kAngles[3] = {"P1_angles", "P2_angles", "P3_angles"};
  // A finite tensor's directions inside a repeated value are undefined: the
  // report's is one choice of many.
  const analysis::PrincipalValues& principal = panel.principal;
  for (int k = 0; k < 3; ++k) {
    // The principal values are compared at the report's fixed decimals, the other compared
    // quantities in its free format.
    b.scalar(kNames[k], kNames[k], a.principal[k], u, kUnits, principalField, principal.value[k]);
    b.vector(kDirections[k], "  direction", a.direction[k], RowUnit::None, RowGroup::Ratios,
             panel.direction(k).component);
    b.vector(kAngles[k], "  angles to x, y, z", a.angle[k], RowUnit::Degrees, RowGroup::Angles,
             principal.angle[k]);
  }
  // The circles' centres: normal stresses, or normal strains.
  static constexpr const char* kCentres[2][3] = {
      {"  normal strain on those planes (P1+P2)/2", "  normal strain on those planes (P2+P3)/2",
       "  normal strain on those planes (P1+P3)/2"},
      {"  normal stress on those planes (P1+P2)/2", "  normal stress on those planes (P2+P3)/2",
       "  normal stress on those planes (P1+P3)/2"}};
  // For strain, the tensor shear strain (gamma/2) and the engineering one (gamma).
  b.scalar("shear_12", s ? "principal shear (P1-P2)/2" : "principal shear, tensor (P1-P2)/2",
           a.principalShear[0], u);
  // s indexes the labels as 0 for strain and 1 for stress. The pairs run 12, 23, 13 here and in
  // the shear and normal arrays, so the maximum shear P1-P3 has index 2.
  b.scalar("normal_12", kCentres[s][0], a.shearPlaneNormal[0], u);
  b.scalar("shear_23", s ? "principal shear (P2-P3)/2" : "principal shear, tensor (P2-P3)/2",
           a.principalShear[1], u);
  b.scalar("normal_23", kCentres[s][1], a.shearPlaneNormal[1], u);
  b.scalar("max_shear", s ? "maximum shear (P1-P3)/2" : "maximum shear, tensor (P1-P3)/2",
           a.principalShear[2], u, kUnits, ReportField::Free, principal.maximumShear);
  b.scalar("normal_13", kCentres[s][2], a.shearPlaneNormal[2], u);
  b.vector("max_shear_plane_a", "  plane normal (n1+n3)/sqrt2", a.maximumShearNormal[0],
           RowUnit::None, RowGroup::Ratios);
  b.vector("max_shear_plane_b", "  plane normal (n1-n3)/sqrt2", a.maximumShearNormal[1],
           RowUnit::None, RowGroup::Ratios);
  // The same value P1-P3 under two keys: for a strain it is twice the tensor shear, that is the
  // engineering shear.
  if (s)
    b.scalar("tresca", "Tresca stress P1-P3", a.tresca, u);
  else
    b.scalar("engineering_shear", "maximum shear, engineering P1-P3", a.tresca, u);
  const analysis::DirectionParts& first = panel.first.parts;
  const analysis::DirectionParts& second = panel.second.parts;
  b.scalar("first_magnitude", s ? "first direction: |T n|" : "first direction: |E n|",
           a.firstMagnitude, u, kUnits, ReportField::Free, first.magnitude);
  b.scalar("first_normal", "first direction: normal", a.firstNormal, u, kUnits, ReportField::Free,
           first.normal);
  // For a strain the report prints this shear and its double, so both have to agree; the second
  // direction's shear below is compared by itself.
  b.scalar("first_shear", s ? "first direction: shear" : "first direction: shear, tensor",
           a.firstShear, u, kUnits, s ? ReportField::Free : ReportField::FreeAndDouble,
           first.shear);
  b.scalar("second_normal", "second direction (principal axes): normal", a.secondNormal, u, kUnits,
           ReportField::Free, second.normal);
  b.scalar("second_shear",
           s ? "second direction (principal axes): shear"
             : "second direction (principal axes): shear, tensor",
           a.secondShear, u, kUnits, ReportField::Free, second.shear);
  b.scalar("I1", "I1", a.i1, u);
  b.scalar("I2", "I2", a.i2, u2);
  b.scalar("I3", "I3", a.i3, u3);
  b.scalar("J2", "J2", a.j2, u2);
  b.scalar("J3", "J3", a.j3, u3);
  if (s) {
    b.scalar("mean_normal", "mean = octahedral normal stress", a.mean, u);
    b.scalar("von_mises", "von Mises stress", a.vonMises, u);
    b.scalar("octahedral_shear", "octahedral shear stress", a.octahedralShear, u);
    b.scalar("triaxiality", "triaxiality mean/von Mises", a.triaxiality, RowUnit::None,
             RowGroup::Ratios);
  } else {
    // The volumetric strain is the first invariant, so a strain panel carries this value twice,
    // here and as I1.
    b.scalar("volumetric_strain", "volumetric strain", a.i1, u);
    b.scalar("octahedral_shear_strain", "octahedral shear strain, engineering",
             a.octahedralShearStrain, u);
    b.scalar("equivalent_strain", "equivalent strain", a.equivalentStrain, u);
  }
  b.scalar("lode_angle", "Lode angle (0 tension, 30 shear, 60 compression)", a.lodeAngle,
           RowUnit::Degrees, RowGroup::Angles);
  if (panel.elastic()) {
    // The moduli have their own group: being far larger than typical stresses, they would
    // otherwise widen the stress column and could change its notation. They carry units on a
    // strain panel too.
    b.scalar("shear_modulus", "shear modulus G", a.shearModulus, RowUnit::Units, RowGroup::Moduli);
    b.scalar("lame", "Lame's constant lambda", a.lame, RowUnit::Units, RowGroup::Moduli);
    b.scalar("bulk_modulus", "bulk modulus K", a.bulkModulus, RowUnit::Units, RowGroup::Moduli);
  }
  // Runs last, so added rows follow the built-in ones, and before any measuring, so they count
  // towards the column widths and the notation.
  if (extraRows != nullptr)
    extraRows(panel, table);
}

namespace {

constexpr char kUndefined[] = "undefined";

// Whether a value's own row writes it with an exponent: the column's
// notation, or a value of a fixed column outside the range fixed digits suit.
bool exponentFor(float x, const Column& column, RowGroup group) {
  // Directions and angles do not get here, because scientificFor gives false for their groups.
  if (column.scientific)
    return true;
  if (group == RowGroup::Ratios || group == RowGroup::Angles)
    return false;
  const textio::RealParts parts = textio::decompose(x);
  // Handles outliers: among 2e-7, 80 and 120 the median 80 makes the column fixed, yet 2e-7 itself
  // is written with an exponent. Zero is not Finite and stays plain.
  return parts.kind == textio::RealClass::Finite &&
         (parts.magnitude < 1e-5 || parts.magnitude >= 1e9);
}

// Whether the elastic constants are physically impossible: nu >= 0.5,
// nu <= -1 or E <= 0.
bool impossibleModuli(const PanelValues& panel) {
  return panel.elastic() &&
         (panel.poissonRatio >= 0.5f || panel.poissonRatio <= -1.0f || panel.youngModulus <= 0.0f);
}

}  // namespace

// Sends the title, a warning if there is one, the aligned rows and then the notes those rows call
// for.
void panelTableLines(const PanelValues& panel, const PanelRows& table, LineSink sink,
                     void* context) {
  TextLine line;
  panelTitle(panel, line, false);
  line.send(sink, context);
  // At most one warning is given: a non-finite entry takes precedence over a solver that did not
  // converge.
  if (!finiteTensor(panel.tensor)) {
    line.clear();
    line.add("  An entry of the tensor is not a finite number: the values are the report's.")
        .send(sink, context);
  } else if (!panel.principal.converged) {
    line.clear();
    notConvergedSentence(line.add("  "));
    line.send(sink, context);
  }
  Column columns[kRowGroups] = {};
  // The notations must be settled before the widths are measured, since they decide how long each
  // text is.
  for (int g = 0; g < kRowGroups; ++g)
    columns[g].scientific = scientificFor(table, static_cast<RowGroup>(g));
  int labelWidth = 0;
  char text[kValueTextCapacity];
  for (int i = 0; i < table.rowCount; ++i) {
    const TableRow& row = table.rows[i];
    labelWidth = std::max(labelWidth, static_cast<int>(std::strlen(row.label)));
    if (!row.defined)
      continue;
    Column& column = columns[static_cast<int>(row.group)];
    for (int k = 0; k < row.count; ++k) {
      // The printing pass below must make the same call with the same arguments, or the texts will
      // not fit the widths found here.
      const int length =
          valueText(row.value[k], exponentFor(row.value[k], column, row.group), text);
      const int before = pointAt(text, length);
      column.before[k] = std::max(column.before[k], before);
      // The part from the point on includes the point and any exponent.
      column.after[k] = std::max(column.after[k], length - before);
    }
  }
  bool marked = false;
  bool chosen = false;
  for (int i = 0; i < table.rowCount; ++i) {
    const TableRow& row = table.rows[i];
    const Column& column = columns[static_cast<int>(row.group)];
    line.clear();
    // The indent takes two of the four extra columns, which leaves two blanks after the longest
    // label.
    line.add("  ").add(row.label).padTo(labelWidth + 4);
    if (!row.defined) {
      line.add(kUndefined);
    } else {
      for (int k = 0; k < row.count; ++k) {
        const int length =
            valueText(row.value[k], exponentFor(row.value[k], column, row.group), text);
        // Lines up the decimal points. In a column with 4 before and 3 after, "12.5" has its point
        // at 2, so it gets 2 blanks in front and 4 + 3 - 2 - 4 = 1 behind, 7 characters in all.
        const int lead = column.before[k] - pointAt(text, length);
        line.spaces(k > 0 ? lead + 2 : lead).add(text, length);
        line.spaces(column.before[k] + column.after[k] - lead - length);
      }
      if (row.unit != RowUnit::None) {
        line.add(" ");
        addUnit(panel, row.unit, line);
      }
    }
    if (row.flag != nullptr)
      line.add("  ! ").add(row.flag);
    // Removes the padding behind the last value of a row without a unit, so that no line ends in
    // blanks and a note follows directly.
    line.trimEnd();
    if (row.showsReport) {
      char report[kValueTextCapacity];
      // A row of three is a vector, whose report is shown only as a choice for an undefined
      // direction; it gets a different note from a scalar's.
      if (row.count == 3) {
        line.add("  * the report's choice:");
        for (int k = 0; k < 3; ++k)
          line.add(" ").add(report, valueText(row.report[k], false, report));
        chosen = true;
      } else {
        // Written in the notation the row's column asks for, so that the two numbers can be
        // compared by eye.
        line.add("  * report: ")
            .add(report,
                 valueText(row.report[0], exponentFor(row.report[0], column, row.group), report));
        marked = true;
      }
    }
    line.send(sink, context);
  }
  // Each note is sent once per panel, after the rows, and only if some row carries its mark.
  if (marked) {
    line.clear();
    line.add("  * the report prints other digits: it computes in single precision, where")
        .send(sink, context);
    line.clear();
    line.add("  * differences of close values cancel (its shear is sqrt(|s|^2 - sn^2)).")
        .send(sink, context);
  }
  if (chosen) {
    line.clear();
    line.add("  * repeated principal values: any direction in their plane (or any at all, when")
        .send(sink, context);
    line.clear();
    line.add("  * all three are equal) is principal; the report prints one choice of many.")
        .send(sink, context);
  }
  if (impossibleModuli(panel)) {
    line.clear();
    line.add("  ! E and nu are physically impossible (nu >= 0.5, nu <= -1 or E <= 0);")
        .send(sink, context);
    line.clear();
    line.add("  ! the values follow from them all the same.").send(sink, context);
  }
}

// Panels are matched by index, and the writers rely on the same pairing.
void computeAllAccurate(const MohrValues& values, MohrAccurate& accurate) {
  for (int i = 0; i < values.panelCount; ++i)
    computeAccurate(values.panels[i], accurate.panels[i]);
}

void writeValueTable(const MohrValues& values, const MohrAccurate& accurate, LineSink sink,
                     void* context) {
  // Kept between calls and refilled for each panel, because buildTable starts again at row zero.
  static PanelRows table;
  TextLine line;
  for (int i = 0; i < values.panelCount; ++i) {
    // An empty line separates panels; none comes before the first or after the last.
    if (i > 0) {
      line.clear();
      line.send(sink, context);
    }
    buildTable(values.panels[i], accurate.panels[i], table);
    panelTableLines(values.panels[i], table, sink, context);
  }
}

namespace {

void jsonNumber(TextLine& line, float x) {
  char text[kShortestCapacity];
  const int length = shortestDigits(x, text);
  const textio::RealParts parts = textio::decompose(x);
  // JSON has no number for NaN or infinity, so these are written as strings and a reader must
  // accept either type.
  if (parts.kind == textio::RealClass::NaN || parts.kind == textio::RealClass::Infinite)
    line.add("\"").add(text, length).add("\"");
  else if (parts.kind == textio::RealClass::Zero && parts.negative)
    line.add("-0.0");  // a reader takes "-0" for the integer 0
  else
    line.add(text, length);
}

void jsonValues(TextLine& line, const float* values, int count) {
  // A scalar is written bare, a vector as an array.
  if (count == 1) {
    jsonNumber(line, values[0]);
    return;
  }
  line.add("[");
  for (int k = 0; k < count; ++k) {
    if (k > 0)
      line.add(", ");
    jsonNumber(line, values[k]);
  }
  line.add("]");
}

// UTF-8 text as a JSON string.
void jsonString(TextLine& line, const char* utf8, int count) {
  line.add("\"");
  for (int i = 0; i < count; ++i) {
    const char c = utf8[i];
    if (c == '"' || c == '\\')
      line.add("\\").add(&c, 1);
    else
      line.add(&c, 1);
  }
  line.add("\"");
}

void jsonText(TextLine& line, const char* latin1, int count) {
  // Goes through latin1 for the conversion, which also drops the padding and replaces control
  // characters. XML escaping is off, or an ampersand would reach the reader as an entity.
  TextLine utf8;
  utf8.latin1(latin1, count, false);
  jsonString(line, utf8.data(), utf8.length());
}

}  // namespace

// Writes one object per panel with one line per row, so the output is also easy to compare line by
// line.
void writeJson(const MohrValues& values, const MohrAccurate& accurate, LineSink sink,
               void* context) {
  static PanelRows table;
  TextLine line;
  line.add("{\"panels\": [").send(sink, context);
  for (int i = 0; i < values.panelCount; ++i) {
    const PanelValues& panel = values.panels[i];
    buildTable(panel, accurate.panels[i], table);
    line.clear();
    line.add("  {\"tensor\": ").add(panel.stress() ? "\"stress\"" : "\"strain\"");
    line.add(", \"name\": ");
    jsonText(line, panel.name(), kNameLength);
    line.add(", \"units\": ");
    if (panel.stress())
      jsonText(line, panel.units, kLabelLength);
    else
      line.add("\"\"");  // a strain has no units
    line.add(", \"converged\": ").add(panel.principal.converged ? "true" : "false");
    line.add(", \"finite\": ").add(finiteTensor(panel.tensor) ? "true" : "false");
    // The key is present only for panels with elastic constants, so its absence means that there
    // are none, not that they are impossible.
    if (panel.elastic())
      line.add(", \"moduli_possible\": ").add(impossibleModuli(panel) ? "false" : "true");
    line.add(", \"rows\": [").send(sink, context);
    for (int r = 0; r < table.rowCount; ++r) {
      const TableRow& row = table.rows[r];
      line.clear();
      line.add("    {\"key\": \"").add(row.key).add("\", \"label\": ");
      int start = 0;
      // Leading blanks in a label are the text table's indentation and have no meaning here.
      while (row.label[start] == ' ')
        ++start;
      jsonString(line, row.label + start, static_cast<int>(std::strlen(row.label + start)));
      line.add(", \"value\": ");
      // An undefined value is null, yet the row may still have a report below, holding the
      // direction the report chose.
      if (!row.defined)
        line.add("null");
      else
        jsonValues(line, row.value, row.count);
      line.add(", \"unit\": ");
      if (row.unit == RowUnit::None) {
        line.add("null");
      } else {
        TextLine unit;
        addUnit(panel, row.unit, unit);
        jsonString(line, unit.data(), unit.length());
      }
      // The key appears only when the report's value differs in print or the accurate one is
      // undefined.
      if (row.showsReport) {
        line.add(", \"report\": ");
        jsonValues(line, row.report, row.count);
      }
      if (row.flag != nullptr) {
        line.add(", \"flag\": ");
        jsonString(line, row.flag, static_cast<int>(std::strlen(row.flag)));
      }
      // JSON allows no comma after the last element, so the last row, like the last panel below,
      // is closed without one.
      line.add(r + 1 < table.rowCount ? "}," : "}").send(sink, context);
    }
    line.clear();
    line.add(i + 1 < values.panelCount ? "  ]}," : "  ]}").send(sink, context);
  }
  line.clear();
  line.add("]}").send(sink, context);
}

}  // namespace mohr
