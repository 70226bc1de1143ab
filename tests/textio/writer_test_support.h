#pragma once
// Values and record capture shared by the writer tests.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "startup/fp_mode.h"
#include "textio/writers/record_item.h"

namespace writer_test {

// A value as the tables write it: "0x..." is a bit pattern, anything else a
// decimal literal converted at run time to the nearest float ("inf", "-inf"
// included), so nothing is folded by the compiler.
inline float value(const char* text) {
  if (std::strncmp(text, "0x", 2) == 0) {
    volatile std::uint32_t bits = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
  }
  float v = 0.0f;
  const auto result = std::from_chars(text, text + std::strlen(text), v);
  EXPECT_TRUE(result.ec == std::errc{} && *result.ptr == '\0') << "bad literal " << text;
  return v;
}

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

// The writers run with the program's floating-point mode.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override { startup::setFloatingPointMode(); }
};

}  // namespace writer_test
