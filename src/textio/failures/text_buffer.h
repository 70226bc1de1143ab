#pragma once

// A fixed buffer that diagnostics are composed in. No allocation and no stdio,
// so that it may be used on the way out of a run from wherever it was
// stopped, a signal handler included. Text that
// does not fit is dropped; `full()` tells.

#include <cstddef>
#include <cstdint>

namespace textio {

class TextBuffer {
 public:
  TextBuffer(char* data, std::size_t capacity) : data_(data), capacity_(capacity) {}

  const char* data() const { return data_; }
  std::size_t size() const { return used_; }
  bool full() const { return used_ == capacity_; }

  void put(char c) {
    if (used_ < capacity_)
      data_[used_++] = c;
  }
  void put(const char* text) {
    while (*text != '\0')
      put(*text++);
  }
  void put(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
      put(text[i]);
  }
  void repeat(char c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      put(c);
  }

  // `text` cut to `width` and padded with blanks on the right.
  void putLeft(const char* text, std::size_t width) {
    std::size_t length = 0;
    while (length < width && text[length] != '\0')
      ++length;
    put(text, length);
    repeat(' ', width - length);
  }
  // `text` cut to `width` and padded with blanks on the left.
  void putRight(const char* text, std::size_t width) {
    std::size_t length = 0;
    while (length < width && text[length] != '\0')
      ++length;
    repeat(' ', width - length);
    put(text, length);
  }

  void putDecimal(long long value) {
    char digits[24];
    std::size_t count = 0;
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
      put('-');
    while (count > 0)
      put(digits[--count]);
  }

  // 16 upper-case hexadecimal digits.
  void putHex16(std::uint64_t value) {
    for (int shift = 60; shift >= 0; shift -= 4)
      put("0123456789ABCDEF"[(value >> shift) & 0xF]);
  }

 private:
  char* data_;
  std::size_t capacity_;
  std::size_t used_ = 0;
};

}  // namespace textio
