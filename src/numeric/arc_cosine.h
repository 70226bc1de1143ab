#pragma once

namespace numeric {

// The float nearest to the exact arc cosine of x, in [0, pi]. A subnormal
// argument counts as zero, whether or not the floating-point mode flushes
// subnormals; NaN for NaN and for an argument outside [-1, 1]. The result
// depends on nothing but IEEE double arithmetic and square root, so it is the
// same on every processor and with every C library.
float arcCosine(float x);

// The arc cosine before its rounding to float, as an unevaluated sum hi + lo
// with |lo| at most half an ulp of hi, for the arguments that reach the
// polynomial (normal x with |x| < 1). Returns false for the others. The
// proof uses it to find the arguments whose arc cosine lies nearest to a
// rounding boundary.
bool arcCosineParts(float x, double& hi, double& lo);

}  // namespace numeric
