// Provisional: the writer is being built.
#include "textio/fixed_layout_writer.h"

#include "textio/units.h"

namespace textio {

struct FixedLayout {
  int placeholder;
};

// The header's extern declarations give these constants external linkage; const alone would keep
// them local.
const FixedLayout LayoutInputTensorRow{0};
const FixedLayout LayoutDerivedTensorRow{0};
const FixedLayout LayoutPolynomial{0};
const FixedLayout LayoutUnitVector{0};
const FixedLayout LayoutStrainPrincipal{0};
const FixedLayout LayoutStressPrincipal{0};

// Each call appends a record of one blank, whatever the layout and items.
void writeFixedRecord(const FixedLayout&, const FixedItem*, int) {
  appendRecord(kReportUnit, " ", 1);
}

}  // namespace textio
