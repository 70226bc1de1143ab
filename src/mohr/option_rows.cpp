/*
 * Turns the options of a run into extra table rows for a panel. useOptions records where the
 * options and the panels live and has to come first; before it, an empty set of options applies
 * and no elastic rows appear. For each panel, appendOptionRows has computeExtras work out the
 * results and then appends the plane, strength and basis rows that apply, with the elastic
 * constants after the first panel's alone. The scratch results and the label buffers are static
 * and unguarded, so calls must not overlap.
 */
#include "mohr/option_rows.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "mohr/value_table.h"

namespace mohr {
namespace {

// Stands in until useOptions is called, so that options can be read through without a null test.
CompanionOptions noOptions{};
const CompanionOptions* options = &noOptions;
const MohrValues* panels = nullptr;

constexpr RowGroup kValueColumn = RowGroup::TensorUnits;
constexpr RowGroup kRatioColumn = RowGroup::Ratios;
constexpr RowGroup kAngleColumn = RowGroup::Angles;
constexpr RowGroup kModulusColumn = RowGroup::Moduli;

// Flag text for an elastic constant that its set marks as outside.
constexpr char kOutside[] = "outside the physical limits";

// Appends to the caller's table in place, so the order of the calls is the order of the rows.
struct Rows {
  PanelRows& table;

  // Clears the slot before filling it, so nothing of an earlier row shows through. The row comes
  // back by reference because some callers change `defined` or `flag` afterwards. `values` must
  // hold `count` floats, and `count` must fit the row's value array.
  TableRow& add(const char* key, const char* label, RowUnit unit, RowGroup group, int count,
                const float* values) {
    TableRow& r = table.rows[table.rowCount++];
    r = TableRow{};
    r.key = key;
    r.label = label;
    r.count = count;
    r.unit = unit;
    r.group = group;
    r.defined = true;
    for (int k = 0; k < count; ++k)
      r.value[k] = values[k];
    return r;
  }
  // Taking the parameter's address is enough, as add copies the float before it returns.
  TableRow& scalar(const char* key, const char* label, float value, RowUnit unit, RowGroup group) {
    return add(key, label, unit, group, 1, &value);
  }
};

// Labels that name the plane's axes, one set per plane and per kind.
enum PlaneLabel {
  kFaceA,
  kFaceB,
  kPole,
  kCentre,
  kRadius,
  kPlaneP1,
  kPlaneP2,
  kThetaP,
  kThetaS,
  // Stays last: its value is the number of labels above and sizes planeLabels.
  kPlaneLabels
};
// Indexed by kind (0 stress, 1 strain), plane and label. Static storage starts as zeros, which is
// how planeLabel knows a set that is not yet written.
char planeLabels[2][3][kPlaneLabels][72];

// Returns a pointer into static storage, so the label outlives the row that uses it. With axes x
// and y, the first stress label reads "plane xy: face x (sigma_x, tau_xy)", and the strain one has
// eps_x and eps_xy instead.
const char* planeLabel(bool stress, Plane plane, PlaneLabel which) {
  char(&labels)[kPlaneLabels][72] = planeLabels[stress ? 0 : 1][static_cast<int>(plane)];
  // The first character of the first label answers for the whole set, so all the labels of a set
  // must be written together here.
  if (labels[0][0] == '\0') {
    const char a = firstAxis(plane);
    const char b = secondAxis(plane);
    const char* n = stress ? "sigma" : "eps";
    const char* t = stress ? "tau" : "eps";
    std::snprintf(labels[kFaceA], sizeof labels[kFaceA], "plane %c%c: face %c (%s_%c, %s_%c%c)", a,
                  b, a, n, a, t, a, b);
    std::snprintf(labels[kFaceB], sizeof labels[kFaceB], "  face %c (%s_%c, -%s_%c%c)", b, n, b, t,
                  a, b);
    std::snprintf(labels[kPole], sizeof labels[kPole], "  pole (%s_%c, -%s_%c%c)", n, a, t, a, b);
    std::snprintf(labels[kCentre], sizeof labels[kCentre], "  centre (%s_%c+%s_%c)/2", n, a, n, b);
    std::snprintf(labels[kRadius], sizeof labels[kRadius], "  radius, maximum in-plane %s",
                  stress ? "shear" : "eps (gamma/2)");
    std::snprintf(labels[kPlaneP1], sizeof labels[kPlaneP1], "  in-plane principal %s_1", n);
    std::snprintf(labels[kPlaneP2], sizeof labels[kPlaneP2], "  in-plane principal %s_2", n);
    std::snprintf(labels[kThetaP], sizeof labels[kThetaP],
                  "  principal angle theta_p from %c to %c", a, b);
    std::snprintf(labels[kThetaS], sizeof labels[kThetaS], "  maximum shear angle theta_s");
  }
  return labels[which];
}

// The values come ready from the circle; only labels and units depend on the kind of panel,
// strains having no unit.
void planeRows(const PanelValues& panel, const PlaneCircle& c, Rows& rows) {
  const RowUnit u = panel.stress() ? RowUnit::Units : RowUnit::None;
  const bool s = panel.stress();
  const Plane p = c.plane;
  const float faceA[2] = {c.normalA, c.shear};
  const float faceB[2] = {c.normalB, c.pole[1]};  // -t, as the pole's
  rows.add("plane_face_a", planeLabel(s, p, kFaceA), u, kValueColumn, 2, faceA);
  rows.add("plane_face_b", planeLabel(s, p, kFaceB), u, kValueColumn, 2, faceB);
  rows.add("plane_pole", planeLabel(s, p, kPole), u, kValueColumn, 2, c.pole);
  rows.scalar("plane_centre", planeLabel(s, p, kCentre), c.centre, u, kValueColumn);
  rows.scalar("plane_radius", planeLabel(s, p, kRadius), c.radius, u, kValueColumn);
  rows.scalar("plane_P1", planeLabel(s, p, kPlaneP1), c.principal[0], u, kValueColumn);
  rows.scalar("plane_P2", planeLabel(s, p, kPlaneP2), c.principal[1], u, kValueColumn);
  // A circle that is a point has every direction principal: no angle.
  rows.scalar("plane_theta_p", planeLabel(s, p, kThetaP), c.principalAngle, RowUnit::Degrees,
              kAngleColumn)
      .defined = c.anglesDefined;
  rows.scalar("plane_theta_s", planeLabel(s, p, kThetaS), c.shearAngle, RowUnit::Degrees,
              kAngleColumn)
      .defined = c.anglesDefined;
}

// "  governing: Tresca, Mohr-Coulomb", one per set of criteria.
char governingLabels[1 << kCriterionCount][96];

// Bit i of the set stands for criterion i, so criteria 1 and 3 together use slot 2 + 8 = 10. Each
// slot is written at its first use and returned unchanged afterwards.
const char* governingLabel(const StrengthChecks& checks) {
  int set = 0;
  for (int i = 0; i < kCriterionCount; ++i)
    if (checks.governing[i])
      set |= 1 << i;
  char* label = governingLabels[set];
  if (label[0] == '\0') {
    std::strcpy(label, set == 0 ? "  governing: none" : "  governing:");
    // A blank goes before the first name and a comma before each later one. For an empty set the
    // loop adds nothing to "none".
    const char* separator = " ";
    for (int i = 0; i < kCriterionCount; ++i)
      if ((set & (1 << i)) != 0) {
        std::strcat(label, separator);
        std::strcat(label, criterionName(static_cast<Criterion>(i)));
        separator = ", ";
      }
  }
  return label;
}

// The two kinds of strength are independent, and either or both may be given. The governing row is
// written in each case, after the factors it draws on and before the limits used to draw them.
void strengthRows(const Strengths& s, const StrengthChecks& c, Rows& rows) {
  constexpr int kVonMises = static_cast<int>(Criterion::VonMises);
  constexpr int kTresca = static_cast<int>(Criterion::Tresca);
  constexpr int kNormal = static_cast<int>(Criterion::MaximumNormal);
  constexpr int kCoulomb = static_cast<int>(Criterion::MohrCoulomb);
  if (s.yield) {
    rows.scalar("yield_strength", "yield strength S", s.yieldStrength, RowUnit::Units,
                kValueColumn);
    rows.scalar("safety_von_mises", "factor of safety, von Mises S/sqrt(3 J2)", c.factor[kVonMises],
                RowUnit::None, kRatioColumn);
    rows.scalar("safety_tresca", "factor of safety, Tresca S/(P1-P3)", c.factor[kTresca],
                RowUnit::None, kRatioColumn);
    rows.scalar("safety_maximum_normal", "factor of safety, max normal S/max(|P1|,|P3|)",
                c.factor[kNormal], RowUnit::None, kRatioColumn);
  }
  if (s.tensionCompression) {
    rows.scalar("tensile_strength", "tensile strength St", s.tensile, RowUnit::Units, kValueColumn);
    rows.scalar("compressive_strength", "compressive strength Sc", s.compressive, RowUnit::Units,
                kValueColumn);
    rows.scalar("safety_mohr_coulomb", "factor of safety, Mohr-Coulomb", c.factor[kCoulomb],
                RowUnit::None, kRatioColumn);
  }
  // NaN where no factor is a number (a tensor that is not finite).
  float least = std::numeric_limits<float>::quiet_NaN();
  // Where several criteria govern, the last one's factor is the number shown, while the label
  // names them all.
  for (int i = 0; i < kCriterionCount; ++i)
    if (c.governing[i])
      least = c.factor[i];
  rows.scalar("safety_governing", governingLabel(c), least, RowUnit::None, kRatioColumn);
  if (s.yield)
    rows.scalar("tresca_limit", "Tresca limit: shear S/2", c.trescaLimit, RowUnit::Units,
                kValueColumn);
  // By the formulas in the labels, St = 1 and Sc = 3 give a cohesion of 0.866, a slope of -0.577
  // and a friction angle of 30 degrees. The slope is negative whenever Sc is the larger.
  if (s.tensionCompression) {
    rows.scalar("mohr_coulomb_cohesion", "Mohr-Coulomb envelope: cohesion sqrt(St Sc)/2",
                c.cohesion, RowUnit::Units, kValueColumn);
    rows.scalar("mohr_coulomb_slope", "  slope (St-Sc)/(2 sqrt(St Sc))", c.slope, RowUnit::None,
                kRatioColumn);
    rows.scalar("mohr_coulomb_friction_angle", "  friction angle asin((Sc-St)/(Sc+St))",
                c.frictionAngle, RowUnit::Degrees, kAngleColumn);
  }
}

void basisRows(const PanelValues& panel, const BasisRotation& r, Rows& rows) {
  const bool s = panel.stress();
  const RowUnit u = s ? RowUnit::Units : RowUnit::None;
  rows.add("basis_x_axis", "basis: x' direction cosines", RowUnit::None, kRatioColumn, 3,
           r.cosines[0]);
  rows.add("basis_y_axis", "  y' (across x')", RowUnit::None, kRatioColumn, 3, r.cosines[1]);
  rows.add("basis_z_axis", "  z' = x' cross y'", RowUnit::None, kRatioColumn, 3, r.cosines[2]);
  rows.add("basis_row_1", "  tensor in x', y', z': row 1", u, kValueColumn, 3, r.rotated[0]);
  rows.add("basis_row_2", "    row 2", u, kValueColumn, 3, r.rotated[1]);
  rows.add("basis_row_3", "    row 3", u, kValueColumn, 3, r.rotated[2]);
  // A rotation leaves the invariants of a tensor as they were, so these three can be compared with
  // those of the tensor before it. For a stress their units are the first, second and third power
  // of the tensor's.
  rows.scalar("basis_I1", "  its I1 (a check)", r.i1, u, kValueColumn);
  rows.scalar("basis_I2", "  its I2", r.i2, s ? RowUnit::UnitsSquared : RowUnit::None,
              kValueColumn);
  rows.scalar("basis_I3", "  its I3", r.i3, s ? RowUnit::UnitsCubed : RowUnit::None, kValueColumn);
}

// Serves both the constants given as options and those from the input, which differ in keys,
// labels and unit. `keys` and `labels` need kElasticCount entries each, in the order of Elastic.
void elasticRows(const ElasticSet& set, const char* const* keys, const char* const* labels,
                 RowUnit moduli, Rows& rows) {
  for (int i = 0; i < kElasticCount; ++i) {
    // Poisson's ratio has no dimension, so it ignores `moduli` and goes with the ratios.
    const bool ratio = static_cast<Elastic>(i) == Elastic::Nu;
    TableRow& r = rows.scalar(keys[i], labels[i], set.value[i], ratio ? RowUnit::None : moduli,
                              ratio ? kRatioColumn : kModulusColumn);
    // Set after the call because add marks each row as defined; an undefined constant keeps its
    // row.
    r.defined = set.defined[i];
    if (set.outside[i])
      r.flag = kOutside;
  }
}

}  // namespace

// Keeps addresses, not copies: both objects must outlive the last use of the rows, and later
// changes to them are seen.
void useOptions(const CompanionOptions& o, const MohrValues& values) {
  options = &o;
  panels = &values;
}

const CompanionOptions& runOptions() {
  return *options;
}

// The flags are set on every call, but circle, checks and rotation only where their flag is true.
// In a reused object they may still hold an earlier panel's results, so test the flag before
// reading them.
void computeExtras(const PanelValues& panel, PanelExtras& extras) {
  const CompanionOptions& o = *options;
  extras.plane = o.plane;
  if (o.plane)
    planeCircle(panel.tensor, o.planeWhich, extras.circle);
  // Strengths are compared with stresses only, so a strain panel gets no checks even when they
  // were given.
  extras.strength = panel.stress() && (o.strengths.yield || o.strengths.tensionCompression);
  extras.strengths = o.strengths;
  if (extras.strength)
    strengthChecks(panel.tensor, o.strengths, extras.checks);
  extras.basis = o.basis;
  if (o.basis)
    rotateTensor(panel.tensor, o.axes, extras.rotation);
}

void appendOptionRows(const PanelValues& panel, PanelRows& table) {
  static PanelExtras extras;
  computeExtras(panel, extras);
  Rows rows{table};
  if (extras.plane)
    planeRows(panel, extras.circle, rows);
  if (extras.strength)
    strengthRows(extras.strengths, extras.checks, rows);
  if (extras.basis)
    basisRows(panel, extras.rotation, rows);
  // The first panel is known by its address, so a copy of it would not match. The elastic
  // constants belong to the run and not to a panel, and this keeps them from being repeated.
  const bool first = panels != nullptr && panels->panelCount > 0 && &panel == &panels->panels[0];
  if (!first)
    return;
  if (options->elastic) {
    static constexpr const char* kKeys[kElasticCount] = {
        "elastic_E", "elastic_nu", "elastic_G", "elastic_K", "elastic_lambda", "elastic_M"};
    static constexpr const char* kGiven[kElasticCount] = {"elastic constants: E (given)",
                                                          "  nu (given)",
                                                          "  G (given)",
                                                          "  K (given)",
                                                          "  lambda (given)",
                                                          "  M (given)"};
    static constexpr const char* kDerived[kElasticCount] = {
        "elastic constants: E", "  nu", "  shear modulus G", "  bulk modulus K", "  Lame's lambda",
        "  P-wave modulus M"};
    const char* labels[kElasticCount];
    // With E and nu given, the labels are "E (given)" and "nu (given)" under their heading, then
    // "shear modulus G" and the other derived names.
    for (int i = 0; i < kElasticCount; ++i)
      labels[i] = options->elasticSet.given[i] ? kGiven[i] : kDerived[i];
    elasticRows(options->elasticSet, kKeys, labels, RowUnit::None, rows);
    // E and M lead to a quadratic in nu, which can have two roots in range: E = 9 and M = 10 fit
    // both nu = 0.2 and nu = -0.25.
    if (options->elasticSet.hasSecondPoisson)
      rows.scalar("elastic_second_nu", "  E and M's second solution: nu",
                  options->elasticSet.secondPoisson, RowUnit::None, kRatioColumn);
    if (panel.elastic()) {
      static constexpr const char* kInputKeys[kElasticCount] = {
          "input_E", "input_nu", "input_G", "input_K", "input_lambda", "input_M"};
      static constexpr const char* kInputLabels[kElasticCount] = {
          "DATOS.DAT's constants: E", "  nu",
          "  shear modulus G",        "  bulk modulus K",
          "  Lame's lambda",          "  P-wave modulus M"};
      // The input supplies E and nu, and the rest follow: by the usual relations E = 200 and nu =
      // 0.25 give G = 80, K = 133.3, lambda = 80 and M = 240. These rows carry the stress units,
      // unlike the option's own.
      ElasticSet input;
      elasticFromInput(panel.youngModulus, panel.poissonRatio, input);
      elasticRows(input, kInputKeys, kInputLabels, RowUnit::Units, rows);
    }
  }
}

}  // namespace mohr
