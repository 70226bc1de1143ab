#pragma once

#include <cstdint>

namespace textio {

// One target of a read request.
struct ReadItem {
  enum class Kind { Integer, Real, Text };
  Kind kind;
  void* target;  // std::int32_t*, float*, or `length` bytes of text
  int length;    // text items only

  static ReadItem integer(std::int32_t& v) { return {Kind::Integer, &v, 0}; }
  static ReadItem real(float& v) { return {Kind::Real, &v, 0}; }
  static ReadItem text(char* bytes, int n) { return {Kind::Text, bytes, n}; }
};

// Fills the items in order from the free-form values of unit 1, starting at
// the next unread record and dropping the rest of the last record it used.
// A request with no items consumes one record. An item that gets no value
// (a null value, or an item after a slash) keeps what it held. Any failure
// (24, 39, 59, 64) ends the run.
void readValues(const ReadItem* items, int count);

// Forgets the reader's position and buffered bytes, so that the next request
// starts at the current position of unit 1 (a freshly opened unit: its start).
void resetReader();

}  // namespace textio
