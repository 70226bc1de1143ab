#pragma once

#include "mohr/panel_values.h"

namespace mohr {

// A quantity as the float nearest its exact value for the panel's floats;
// `defined` is false where the state leaves it undefined (the direction
// inside a repeated value, the Lode angle of a hydrostatic state, 0/0).
struct Scalar {
  bool defined;
  float value;
};
struct Vector {
  bool defined;
  float value[3];
};

// The quantities of a panel computed from its floats (the pass's tensor, the
// two directions as read, E and nu), each the float nearest the exact
// quantity: repeated principal values are decided exactly from the
// invariants and the discriminant, which are exact integers; the other
// values are carried at a precision chosen from the gap between the
// principal values and raised until each one's rounding is certain. The
// table, the JSON document and the picture all take these values. A tensor
// with an entry that is not finite takes the report's values.
struct AccurateValues {
  bool finite;                   // every entry of the tensor is finite
  Scalar principal[3];           // P1 >= P2 >= P3, of the symmetric part above the diagonal
  Vector direction[3];           // unit directions, each turned towards the report's
  Vector angle[3];               // their angles to the axes, degrees
  Scalar principalShear[3];      // (P1-P2)/2, (P2-P3)/2, (P1-P3)/2
  Scalar shearPlaneNormal[3];    // (P1+P2)/2, (P2+P3)/2, (P1+P3)/2
  Vector maximumShearNormal[2];  // (n1 + n3)/sqrt 2, (n1 - n3)/sqrt 2
  Scalar tresca;                 // P1 - P3
  Scalar firstMagnitude;         // |T n|, n the first direction made unit
  Scalar firstNormal;            // (T n) . n
  Scalar firstShear;             // |T n - ((T n) . n) n|
  Scalar secondNormal;           // the second direction m on diag(P1, P2, P3)
  Scalar secondShear;
  Scalar i1, i2, i3;             // invariants of the symmetric part
  Scalar j2, j3;                 // of its deviator
  Scalar mean;                   // I1 / 3, the octahedral normal value
  Scalar vonMises;               // sqrt(3 J2)
  Scalar octahedralShear;        // sqrt(2 J2 / 3)
  Scalar triaxiality;            // mean / von Mises
  Scalar lodeAngle;              // degrees, 0 for uniaxial tension, 60 for compression
  Scalar octahedralShearStrain;  // 2 sqrt(2 J2 / 3)
  Scalar equivalentStrain;       // 2 sqrt(J2 / 3)
  Scalar shearModulus;           // E / (2 (1 + nu))
  Scalar lame;                   // E nu / ((1 + nu)(1 - 2 nu))
  Scalar bulkModulus;            // E / (3 (1 - 2 nu))
};

void computeAccurate(const PanelValues& panel, AccurateValues& out);

}  // namespace mohr
