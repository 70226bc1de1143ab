#pragma once

namespace mohr {

// The six constants of an isotropic linear elastic material, in the order of
// the table: Young's modulus E, Poisson's ratio nu, the shear modulus G, the
// bulk modulus K, Lame's first constant lambda and the P-wave modulus M.
enum class Elastic { E, Nu, G, K, Lambda, M };
inline constexpr int kElasticCount = 6;

// The names of the command line ("E", "nu", "G", "K", "lambda", "M").
const char* elasticName(Elastic which);

struct ElasticGiven {
  Elastic name;
  float value;
};

// All six from two, each the float nearest the exact value for the given
// floats; the given two as given.
struct ElasticSet {
  float value[kElasticCount];
  bool defined[kElasticCount];  // false where a divisor is 0 (nu = -1 or 1/2 from DATOS.DAT)
  bool given[kElasticCount];
  // Outside the physical limits: E, G or K not above 0, nu not in (-1, 1/2).
  bool outside[kElasticCount];
  // E and M have two solutions, both possibly physical: the one taken has
  // nu >= 0 (the square root's plus sign), this one nu <= 0.
  bool hasSecondPoisson;
  float secondPoisson;
};

enum class ElasticFault {
  None,
  SameTwice,      // one constant given twice
  NotFinite,      // a given value is not a finite number
  NotDetermined,  // the two fix no material: a zero divisor or no real solution
  PoissonOutside  // nu outside (-1, 1/2): no isotropic material has it
};

ElasticFault elasticFromPair(ElasticGiven first, ElasticGiven second, ElasticSet& out);

// E and nu as DATOS.DAT gives them, never refused: G, K, lambda and M from
// them (undefined where a divisor is 0; NaN from values that are not finite)
// and each value out of its limits flagged.
void elasticFromInput(float youngModulus, float poissonRatio, ElasticSet& out);

}  // namespace mohr
