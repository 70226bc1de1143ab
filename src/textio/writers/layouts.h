#pragma once

#include "textio/writers/fixed_layout_writer.h"

namespace textio {

// The fixed layouts of the report's records, fixed when the program is built.
extern const FixedLayout LayoutInputTensorRow;    // 3F18.8
extern const FixedLayout LayoutDerivedTensorRow;  // 3E20.8
extern const FixedLayout LayoutPolynomial;        // A5, E15.8, A6, E15.8, A4, E15.8
extern const FixedLayout LayoutUnitVector;        // 3(F10.6, A3)
extern const FixedLayout LayoutStrainPrincipal;   // F10.7, A17, 3F10.4
extern const FixedLayout LayoutStressPrincipal;   // F10.4, A8, A17, 3F10.4

}  // namespace textio
