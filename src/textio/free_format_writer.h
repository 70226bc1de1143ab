#pragma once

#include <initializer_list>

#include "textio/record_item.h"

namespace textio {

// Builds the record (or records) of one free-format write request and
// appends each to unit 2. A request with no items gives a record of one blank.
void writeRecord(const FreeFormatItem* items, int count);

inline void writeRecord(std::initializer_list<FreeFormatItem> items) {
  writeRecord(items.begin(), static_cast<int>(items.size()));
}

}  // namespace textio
