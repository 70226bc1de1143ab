// Provisional: the pass is being built.
#include "analysis/tensor_pass.h"

namespace analysis {

void unitVector(const Vector3& v, Vector3& unit) { unit = v; }
// The tensor is not read: y becomes a copy of x, as a product with the identity would give.
void matrixProduct(const Tensor3&, const Vector3& x, Vector3& y) { y = x; }
DirectionParts directionParts(const Vector3&, const Vector3&) { return {}; }
PassStart takePassStart(const Tensor3&) { return {}; }
Polynomial characteristicPolynomial(const PassStart&) { return {}; }
// The order does not depend on the values: 5, 9, 2 gives 1, 2, 3 just as 9, 5, 2 does.
PrincipalOrder orderPrincipalValues(const Vector3&) { return {1, 2, 3}; }
void directionAngles(const Tensor3&, int, float angle[3]) { angle[0] = angle[1] = angle[2] = 0; }
float maximumShear(float, float) { return 0; }
void setPrincipalTensor(Tensor3&, float, float, float) {}

}  // namespace analysis
