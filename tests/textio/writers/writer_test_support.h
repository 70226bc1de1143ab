#pragma once
// Items and record capture shared by the writer tests.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/float_values.h"
#include "textio/writers/record_item.h"

namespace writer_test {

using test_values::value;

inline textio::RecordItem real(const char* literal) {
  return textio::RecordItem::ofReal(value(literal));
}
inline textio::RecordItem text(const char* s) {
  return textio::RecordItem::ofText(s, static_cast<int>(std::strlen(s)));
}

// Collects the records a builder hands on.
struct Records {
  std::vector<std::string> list;
  static void sink(void* context, const char* bytes, int length) {
    static_cast<Records*>(context)->list.emplace_back(bytes, static_cast<std::size_t>(length));
  }
};

}  // namespace writer_test
