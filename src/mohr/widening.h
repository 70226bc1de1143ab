#pragma once

namespace mohr {

// The exact value of a float as a double, taken from its bits (a subnormal
// float is not read as zero, whatever the run's floating-point mode).
double widen(float x);

}  // namespace mohr
