#pragma once

#include <initializer_list>

#include "textio/record_item.h"

namespace textio {

// A fixed layout: a table of field descriptions (see fixed_layout_writer.cpp).
struct FixedLayout;

extern const FixedLayout LayoutInputTensorRow;    // 3F18.8
extern const FixedLayout LayoutDerivedTensorRow;  // 3E20.8
extern const FixedLayout LayoutPolynomial;        // A5, E15.8, A6, E15.8, A4, E15.8
extern const FixedLayout LayoutUnitVector;        // 3(F10.6, A3)
extern const FixedLayout LayoutStrainPrincipal;   // F10.7, A17, 3F10.4
extern const FixedLayout LayoutStressPrincipal;   // F10.4, A8, A17, 3F10.4

// Builds one record from the layout and the items and appends it to unit 2.
void writeFixedRecord(const FixedLayout& layout, const FixedItem* items, int count);

inline void writeFixedRecord(const FixedLayout& layout, std::initializer_list<FixedItem> items) {
  writeFixedRecord(layout, items.begin(), static_cast<int>(items.size()));
}

}  // namespace textio
