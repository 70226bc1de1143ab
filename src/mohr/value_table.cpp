#include "mohr/value_table.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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

bool sameField(float a, float b, ReportField field) {
  char x[64];
  char y[64];
  switch (field) {
    case ReportField::None:
      return true;
    case ReportField::FreeAndDouble:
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
      textio::formatFixedPoint(b, 10, decimals, y);
      return std::memcmp(x, y, 10) == 0;
    }
  }
  return true;
}

struct Builder {
  PanelTable& table;

  TableRow& row(const char* key, const char* label, RowUnit unit) {
    TableRow& r = table.rows[table.rowCount++];
    r = TableRow{};
    r.key = key;
    r.label = label;
    r.count = 1;
    r.unit = unit;
    return r;
  }
  void scalar(const char* key, const char* label, double value, RowUnit unit,
              ReportField field = ReportField::None, float report = 0.0f) {
    TableRow& r = row(key, label, unit);
    r.value[0] = nearestFloat(value);
    r.report = report;
    r.showsReport = !sameField(r.value[0], report, field);
  }
  void vector(const char* key, const char* label, const double (&value)[3], RowUnit unit) {
    TableRow& r = row(key, label, unit);
    r.count = 3;
    for (int i = 0; i < 3; ++i)
      r.value[i] = nearestFloat(value[i]);
  }
};

// The rows' groups, each a column of its own notation and alignment: values
// in the tensor's units, unit vectors and ratios, angles, elastic moduli.
constexpr int kGroups = 4;

int groupOf(const TableRow& row) {
  if (row.group >= 0)
    return row.group;
  if (row.unit == RowUnit::Degrees)
    return 2;
  if (row.count == 3 || std::strcmp(row.key, "triaxiality") == 0)
    return 1;
  if (std::strcmp(row.key, "shear_modulus") == 0 || std::strcmp(row.key, "lame") == 0 ||
      std::strcmp(row.key, "bulk_modulus") == 0)
    return 3;
  return 0;
}

bool scientificFor(const PanelTable& table, int group) {
  for (int i = 0; i < table.rowCount; ++i) {
    const TableRow& row = table.rows[i];
    if (groupOf(row) != group)
      continue;
    for (int k = 0; k < row.count; ++k) {
      const textio::RealParts parts = textio::decompose(row.value[k]);
      if (parts.kind == textio::RealClass::Finite &&
          (parts.magnitude < 1e-5 || parts.magnitude >= 1e9))
        return true;
    }
  }
  return false;
}

// Characters before the decimal point (or before the exponent or the end);
// a word (NaN, Infinity) stands where a one-digit number would.
int pointAt(const char* text, int length) {
  const char first = text[0] == '-' && length > 1 ? text[1] : text[0];
  if (first == 'N' || first == 'I')
    return text[0] == '-' ? 2 : 1;
  for (int i = 0; i < length; ++i)
    if (text[i] == '.' || text[i] == 'e')
      return i;
  return length;
}

void addUnit(const PanelValues& panel, RowUnit unit, TextLine& line) {
  if (unit == RowUnit::None)
    return;
  if (unit == RowUnit::Degrees) {
    line.add("deg");
    return;
  }
  int length = kLabelLength;
  while (length > 0 && panel.units[length - 1] == ' ')
    --length;
  bool word = length > 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(panel.units[i]);
    word = word && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  }
  const char* power = unit == RowUnit::UnitsSquared ? "\xC2\xB2"
                      : unit == RowUnit::UnitsCubed ? "\xC2\xB3"
                                                    : "";
  if (*power != '\0' && !word)
    line.add("(").latin1(panel.units, kLabelLength, false).add(")").add(power);
  else
    line.latin1(panel.units, kLabelLength, false).add(power);
}

struct Column {
  bool scientific;
  int before[3];  // widest part before the point, per component
  int after[3];   // widest part from the point on
};

}  // namespace

float nearestFloat(double x) {
  if (!(std::fabs(x) < 0x1p-126) || x == 0.0)
    return static_cast<float>(x);
  // A subnormal float: the run's mode would flush the conversion to zero.
  const double scaled = std::fabs(x) * 0x1p149;
  double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) == 1.0))
    whole += 1.0;
  const std::uint32_t bits = static_cast<std::uint32_t>(whole) | (x < 0.0 ? 0x80000000u : 0u);
  return std::bit_cast<float>(bits);
}

int valueText(float x, bool scientific, char* out) {
  const textio::RealParts parts = textio::decompose(x);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const bool subnormal = (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
  if (parts.kind != textio::RealClass::Finite || subnormal)
    return shortestDigits(x, out);
  char shortest[kShortestCapacity];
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
  char digits[16];
  int count = 0;
  for (; at < length && shortest[at] != 'e'; ++at)
    if (shortest[at] != '.')
      digits[count++] = shortest[at];
  int exponent = 0;
  std::from_chars(shortest + at + (shortest[at + 1] == '+' ? 2 : 1), shortest + length, exponent);
  if (exponent < 0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int i = -1; i > exponent; --i)
      out[n++] = '0';
    for (int i = 0; i < count; ++i)
      out[n++] = digits[i];
    return n;
  }
  for (int i = 0; i <= exponent || i < count; ++i) {
    if (i == exponent + 1)
      out[n++] = '.';
    out[n++] = i < count ? digits[i] : '0';
  }
  return n;
}

void panelTitle(const PanelValues& panel, TextLine& line, bool xml) {
  line.latin1(panel.name, kNameLength, xml);
  if (panel.stress)
    line.add(" (").latin1(panel.units, kLabelLength, xml).add(")");
  else
    line.add(" (no units)");
}

void notConvergedSentence(TextLine& line) {
  char count[8];
  const auto end = std::to_chars(count, count + sizeof count, numeric::kSweepLimit).ptr;
  line.add("The eigen-solver did not converge in ")
      .add(count, static_cast<int>(end - count))
      .add(" sweeps: the report's values are those it had.");
}

namespace {
RowsAfter extraRows = nullptr;
}  // namespace

void addRowsAfter(RowsAfter rows) {
  extraRows = rows;
}

void buildTable(const PanelValues& panel, PanelTable& table) {
  AccurateValues a;
  computeAccurate(panel, a);
  table.rowCount = 0;
  Builder b{table};
  const bool s = panel.stress;
  const RowUnit u = s ? RowUnit::Units : RowUnit::None;
  const RowUnit u2 = s ? RowUnit::UnitsSquared : RowUnit::None;
  const RowUnit u3 = s ? RowUnit::UnitsCubed : RowUnit::None;
  const ReportField principalField =
      s ? ReportField::PrincipalStress : ReportField::PrincipalStrain;
  static constexpr const char* kNames[3] = {"P1", "P2", "P3"};
  static constexpr const char* kDirections[3] = {"P1_direction", "P2_direction", "P3_direction"};
  static constexpr const char* kAngles[3] = {"P1_angles", "P2_angles", "P3_angles"};
  for (int k = 0; k < 3; ++k) {
    b.scalar(kNames[k], kNames[k], a.principal[k], u, principalField, panel.principal[k]);
    b.vector(kDirections[k], "  direction", a.direction[k], RowUnit::None);
    b.vector(kAngles[k], "  angles to x, y, z", a.angle[k], RowUnit::Degrees);
  }
  b.scalar("shear_12", "principal shear (P1-P2)/2", a.principalShear[0], u);
  b.scalar("normal_12", "  its planes' normal (P1+P2)/2", a.shearPlaneNormal[0], u);
  b.scalar("shear_23", "principal shear (P2-P3)/2", a.principalShear[1], u);
  b.scalar("normal_23", "  its planes' normal (P2+P3)/2", a.shearPlaneNormal[1], u);
  b.scalar("max_shear", "maximum shear (P1-P3)/2", a.principalShear[2], u, ReportField::Free,
           panel.maximumShear);
  b.scalar("normal_13", "  its planes' normal (P1+P3)/2", a.shearPlaneNormal[2], u);
  b.vector("max_shear_plane_a", "  plane normal (n1+n3)/sqrt2", a.maximumShearNormal[0],
           RowUnit::None);
  b.vector("max_shear_plane_b", "  plane normal (n1-n3)/sqrt2", a.maximumShearNormal[1],
           RowUnit::None);
  if (s)
    b.scalar("tresca", "Tresca stress P1-P3", a.tresca, u);
  else
    b.scalar("engineering_shear", "engineering shear P1-P3", a.tresca, u);
  b.scalar("first_magnitude", s ? "first direction: |T n|" : "first direction: |E n|",
           a.firstMagnitude, u, ReportField::Free, panel.firstMagnitude);
  b.scalar("first_normal", "first direction: normal", a.firstNormal, u, ReportField::Free,
           panel.firstNormal);
  b.scalar("first_shear", "first direction: shear", a.firstShear, u,
           s ? ReportField::Free : ReportField::FreeAndDouble, panel.firstShear);
  b.scalar("second_normal", "second direction: normal", a.secondNormal, u, ReportField::Free,
           panel.secondNormal);
  b.scalar("second_shear", "second direction: shear", a.secondShear, u, ReportField::Free,
           panel.secondShear);
  b.scalar("I1", "I1", a.i1, u);
  b.scalar("I2", "I2", a.i2, u2);
  b.scalar("I3", "I3", a.i3, u3);
  b.scalar("J2", "J2", a.j2, u2);
  b.scalar("J3", "J3", a.j3, u3);
  if (s) {
    b.scalar("mean_normal", "mean = octahedral normal stress", a.mean, u);
    b.scalar("von_mises", "von Mises stress", a.vonMises, u);
    b.scalar("octahedral_shear", "octahedral shear stress", a.octahedralShear, u);
    b.scalar("triaxiality", "triaxiality mean/von Mises", a.triaxiality, RowUnit::None);
  } else {
    b.scalar("volumetric_strain", "volumetric strain", a.i1, u);
    b.scalar("octahedral_shear_strain", "octahedral shear strain", a.octahedralShearStrain, u);
    b.scalar("equivalent_strain", "equivalent strain", a.equivalentStrain, u);
  }
  b.scalar("lode_angle", "Lode angle", a.lodeAngle, RowUnit::Degrees);
  if (panel.elastic) {
    b.scalar("shear_modulus", "shear modulus G", a.shearModulus, RowUnit::Units);
    b.scalar("lame", "Lame's constant lambda", a.lame, RowUnit::Units);
    b.scalar("bulk_modulus", "bulk modulus K", a.bulkModulus, RowUnit::Units);
  }
  if (extraRows != nullptr)
    extraRows(panel, table);
  table.scientific = scientificFor(table, 0);
}

void panelTableLines(const PanelValues& panel, const PanelTable& table, LineSink sink,
                     void* context) {
  TextLine line;
  panelTitle(panel, line, false);
  line.send(sink, context);
  if (!panel.converged) {
    line.clear();
    notConvergedSentence(line.add("  "));
    line.send(sink, context);
  }
  Column columns[kGroups] = {};
  for (int g = 0; g < kGroups; ++g)
    columns[g].scientific = scientificFor(table, g);
  int labelWidth = 0;
  char text[kShortestCapacity];
  for (int i = 0; i < table.rowCount; ++i) {
    const TableRow& row = table.rows[i];
    labelWidth = std::max(labelWidth, static_cast<int>(std::strlen(row.label)));
    Column& column = columns[groupOf(row)];
    for (int k = 0; k < row.count; ++k) {
      const int length = valueText(row.value[k], column.scientific, text);
      const int before = pointAt(text, length);
      column.before[k] = std::max(column.before[k], before);
      column.after[k] = std::max(column.after[k], length - before);
    }
  }
  bool marked = false;
  for (int i = 0; i < table.rowCount; ++i) {
    const TableRow& row = table.rows[i];
    const Column& column = columns[groupOf(row)];
    line.clear();
    line.add("  ").add(row.label).padTo(labelWidth + 4);
    for (int k = 0; k < row.count; ++k) {
      const int length = valueText(row.value[k], column.scientific, text);
      const int lead = column.before[k] - pointAt(text, length);
      line.spaces(k > 0 ? lead + 2 : lead).add(text, length);
      line.spaces(column.before[k] + column.after[k] - lead - length);
    }
    if (row.unit != RowUnit::None) {
      line.add(" ");
      addUnit(panel, row.unit, line);
    }
    if (row.flag != nullptr)
      line.add("  ! ").add(row.flag);
    line.trimEnd();
    if (row.showsReport) {
      char report[kShortestCapacity];
      line.add("  * report: ").add(report, valueText(row.report, column.scientific, report));
      marked = true;
    }
    line.send(sink, context);
  }
  if (marked) {
    line.clear();
    line.add("  * the report prints other digits: it computes in single precision, where")
        .send(sink, context);
    line.clear();
    line.add("  * differences of close values cancel (its shear is sqrt(|s|^2 - sn^2)).")
        .send(sink, context);
  }
}

void writeValueTable(const MohrValues& values, LineSink sink, void* context) {
  static PanelTable table;
  TextLine line;
  for (int i = 0; i < values.panelCount; ++i) {
    if (i > 0) {
      line.clear();
      line.send(sink, context);
    }
    buildTable(values.panels[i], table);
    panelTableLines(values.panels[i], table, sink, context);
  }
}

namespace {

void jsonNumber(TextLine& line, float x) {
  char text[kShortestCapacity];
  const int length = shortestDigits(x, text);
  const textio::RealParts parts = textio::decompose(x);
  if (parts.kind == textio::RealClass::NaN || parts.kind == textio::RealClass::Infinite)
    line.add("\"").add(text, length).add("\"");
  else if (parts.kind == textio::RealClass::Zero && parts.negative)
    line.add("-0.0");  // a reader takes "-0" for the integer 0
  else
    line.add(text, length);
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
  TextLine utf8;
  utf8.latin1(latin1, count, false);
  jsonString(line, utf8.data(), utf8.length());
}

}  // namespace

void writeJson(const MohrValues& values, LineSink sink, void* context) {
  static PanelTable table;
  TextLine line;
  line.add("{\"panels\": [").send(sink, context);
  for (int i = 0; i < values.panelCount; ++i) {
    const PanelValues& panel = values.panels[i];
    buildTable(panel, table);
    line.clear();
    line.add("  {\"tensor\": ").add(panel.stress ? "\"stress\"" : "\"strain\"");
    line.add(", \"name\": ");
    jsonText(line, panel.name, kNameLength);
    line.add(", \"units\": ");
    jsonText(line, panel.units, kLabelLength);
    line.add(", \"converged\": ").add(panel.converged ? "true" : "false");
    line.add(", \"rows\": [").send(sink, context);
    for (int r = 0; r < table.rowCount; ++r) {
      const TableRow& row = table.rows[r];
      line.clear();
      line.add("    {\"key\": \"").add(row.key).add("\", \"label\": ");
      int start = 0;
      while (row.label[start] == ' ')
        ++start;
      jsonString(line, row.label + start, static_cast<int>(std::strlen(row.label + start)));
      line.add(", \"value\": ");
      if (row.count == 1) {
        jsonNumber(line, row.value[0]);
      } else {
        line.add("[");
        for (int k = 0; k < row.count; ++k) {
          if (k > 0)
            line.add(", ");
          jsonNumber(line, row.value[k]);
        }
        line.add("]");
      }
      line.add(", \"unit\": ");
      if (row.unit == RowUnit::None) {
        line.add("null");
      } else {
        TextLine unit;
        addUnit(panel, row.unit, unit);
        jsonString(line, unit.data(), unit.length());
      }
      if (row.showsReport) {
        line.add(", \"report\": ");
        jsonNumber(line, row.report);
      }
      if (row.flag != nullptr) {
        line.add(", \"flag\": ");
        jsonString(line, row.flag, static_cast<int>(std::strlen(row.flag)));
      }
      line.add(r + 1 < table.rowCount ? "}," : "}").send(sink, context);
    }
    line.clear();
    line.add(i + 1 < values.panelCount ? "  ]}," : "  ]}").send(sink, context);
  }
  line.clear();
  line.add("]}").send(sink, context);
}

}  // namespace mohr
