#include "mohr/shortest_digits.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "textio/writers/decimal_output.h"

namespace mohr {
namespace {

int copyWord(const char* word, char* out) {
  const int n = static_cast<int>(std::strlen(word));
  std::memcpy(out, word, static_cast<std::size_t>(n));
  return n;
}

bool isSubnormal(std::uint32_t bits) {
  return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
}

// A subnormal float read as a float is zero under the run's mode, so its
// digits come from its exact value as a double (a normal double): the first
// precision whose correctly rounded digits read back to the same bits.
int subnormalDigits(const textio::RealParts& parts, std::uint32_t bits, char* out) {
  const double value = parts.negative ? -parts.magnitude : parts.magnitude;
  char* const end = out + kShortestCapacity;
  for (int precision = 0;; ++precision) {
    const auto written = std::to_chars(out, end, value, std::chars_format::scientific, precision);
    float back = 0.0f;
    std::from_chars(out, written.ptr, back);
    if (std::bit_cast<std::uint32_t>(back) == bits || precision == 8)
      return static_cast<int>(written.ptr - out);
  }
}

}  // namespace

int shortestDigits(float x, char* out) {
  const textio::RealParts parts = textio::decompose(x);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  switch (parts.kind) {
    case textio::RealClass::NaN:
      return copyWord("NaN", out);
    case textio::RealClass::Infinite:
      return copyWord(parts.negative ? "-Infinity" : "Infinity", out);
    case textio::RealClass::Zero:
      return copyWord(parts.negative ? "-0" : "0", out);
    case textio::RealClass::Finite:
      break;
  }
  if (isSubnormal(bits))
    return subnormalDigits(parts, bits, out);
  // The plain form writes an integer above 2^24 with all its digits
  // (244468416); the exponent form keeps to the shortest ones.
  const auto written = std::to_chars(out, out + kShortestCapacity, x);
  const int length = static_cast<int>(written.ptr - out);
  char scientific[kShortestCapacity];
  const int shortLength = static_cast<int>(
      std::to_chars(scientific, scientific + kShortestCapacity, x, std::chars_format::scientific)
          .ptr -
      scientific);
  int significant = length;
  while (significant > 1 && out[significant - 1] == '0')
    --significant;
  const int digits = significant - (out[0] == '-' ? 1 : 0);
  const int shortDigits =
      static_cast<int>(std::strchr(scientific, 'e') - scientific) - (scientific[0] == '-' ? 1 : 0) -
      (shortLength > 2 &&
               std::memchr(scientific, '.', static_cast<std::size_t>(shortLength)) != nullptr
           ? 1
           : 0);
  if (std::memchr(out, '.', static_cast<std::size_t>(length)) == nullptr &&
      std::memchr(out, 'e', static_cast<std::size_t>(length)) == nullptr && digits > shortDigits) {
    std::memcpy(out, scientific, static_cast<std::size_t>(shortLength));
    return shortLength;
  }
  return length;
}

}  // namespace mohr
