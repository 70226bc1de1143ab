#pragma once

#include "mohr/panel_values.h"

namespace mohr {

// The quantities of a panel computed from its floats (the pass's tensor, the
// two directions as read, E and nu) in double and double-double arithmetic,
// in forms that do not cancel, so that each rounds to the float nearest the
// exact quantity or next to it. Only +, -, *, / and the square root are
// used, with no fused operation: the digits are the same on any IEEE machine.
// A tensor with an entry that is not finite takes the report's values.
struct AccurateValues {
  bool finite;                      // every entry of the tensor is finite
  double principal[3];              // P1 >= P2 >= P3, of the symmetric part above the diagonal
  double direction[3][3];           // unit directions, each turned towards the report's
  double angle[3][3];               // their angles to the axes, degrees
  double principalShear[3];         // (P1-P2)/2, (P2-P3)/2, (P1-P3)/2
  double shearPlaneNormal[3];       // (P1+P2)/2, (P2+P3)/2, (P1+P3)/2
  double maximumShearNormal[2][3];  // (n1 + n3)/sqrt 2, (n1 - n3)/sqrt 2
  double tresca;                    // P1 - P3
  double firstMagnitude;            // |T n|, n the first direction made unit
  double firstNormal;               // (T n) . n
  double firstShear;                // |T n - ((T n) . n) n|
  double secondNormal;              // the second direction m on diag(P1, P2, P3)
  double secondShear;
  double i1, i2, i3;             // invariants of the symmetric part
  double j2, j3;                 // of its deviator
  double mean;                   // I1 / 3, the octahedral normal value
  double vonMises;               // sqrt(3 J2)
  double octahedralShear;        // sqrt(2 J2 / 3)
  double triaxiality;            // mean / von Mises
  double lodeAngle;              // degrees, 0 for uniaxial tension, 60 for compression
  double octahedralShearStrain;  // 2 sqrt(2 J2 / 3)
  double equivalentStrain;       // 2 sqrt(J2 / 3)
  double shearModulus;           // E / (2 (1 + nu))
  double lame;                   // E nu / ((1 + nu)(1 - 2 nu))
  double bulkModulus;            // E / (3 (1 - 2 nu))
};

void computeAccurate(const PanelValues& panel, AccurateValues& out);

// The arc tangent of x in radians and the angle in degrees whose cosine is
// c, computed in double from the series.
double arcTangent(double x);
double arcCosineDegrees(double c);

}  // namespace mohr
