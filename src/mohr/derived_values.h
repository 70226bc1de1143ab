#pragma once

namespace mohr {

// Values the report does not give, from P1 >= P2 >= P3, in single precision
// and in the order written.

// ((p1 + p2) + p3) / 3
float meanNormalStress(float p1, float p2, float p3);

// sqrt(((d12*d12 + d23*d23) + d31*d31) / 2), dij = pi - pj
float vonMisesStress(float p1, float p2, float p3);

// sqrt((d12*d12 + d23*d23) + d31*d31) / 3
float octahedralShearStress(float p1, float p2, float p3);

// (e1 + e2) + e3
float volumetricStrain(float e1, float e2, float e3);

// e1 - e3, the engineering value: twice the report's maximum shear strain
float maximumEngineeringShear(float e1, float e3);

}  // namespace mohr
