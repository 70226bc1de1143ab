/*
 * Splits a float into sign, class and magnitude, then rebuilds the double from these without a
 * cast.
 */
#include "mohr/widening.h"

#include <limits>

#include "textio/writers/decimal_output.h"

namespace mohr {

double widen(float x) {
  const textio::RealParts parts = textio::decompose(x);
  double magnitude = 0.0;
  switch (parts.kind) {
    case textio::RealClass::Zero:
      break;
    case textio::RealClass::Finite:
      magnitude = parts.magnitude;
      break;
    case textio::RealClass::Infinite:
      magnitude = std::numeric_limits<double>::infinity();
      break;
    case textio::RealClass::NaN:
      // Returns early, so a NaN's sign is dropped.
      return std::numeric_limits<double>::quiet_NaN();
  }
  // Negating 0.0 gives -0.0, so a zero marked negative keeps its sign.
  return parts.negative ? -magnitude : magnitude;
}

}  // namespace mohr
