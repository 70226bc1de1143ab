// A sample of the floating-point conversions the two programs make, printed
// one a line: built natively it prints what the C++ library gives, built for
// WebAssembly what the stand-ins (standard_library_gaps.cpp) give, and the
// two outputs must be the same bytes. The floats come from their bit
// patterns and from short decimals: every power of two with its neighbours
// (subnormals and limits among them), a grid of 1 to 3 digit decimals over
// every decade, random patterns, and the exact midpoints between random
// neighbours (ties to even, and a hair either side) for the reading.

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

std::uint64_t state = 0x9E3779B97F4A7C15u;

std::uint32_t random32() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<std::uint32_t>(state >> 16);
}

// By name: the numbers of the error codes differ between C libraries.
const char* errorName(std::errc ec) {
  if (ec == std::errc())
    return "ok";
  if (ec == std::errc::invalid_argument)
    return "invalid";
  if (ec == std::errc::result_out_of_range)
    return "range";
  return ec == std::errc::value_too_large ? "large" : "other";
}

void put(const char* first, const char* last) {
  std::fwrite(first, 1, static_cast<std::size_t>(last - first), stdout);
}

void line(const char* what, const char* first, const char* last) {
  std::fputs(what, stdout);
  std::fputc(' ', stdout);
  put(first, last);
  std::fputc('\n', stdout);
}

void readFloat(const char* first, const char* last) {
  float value = std::bit_cast<float>(0x12345678u);  // left as it is out of range
  const auto r = std::from_chars(first, last, value);
  std::printf("f< %s %d %08X ", errorName(r.ec), static_cast<int>(r.ptr - first),
              std::bit_cast<std::uint32_t>(value));
  put(first, last);
  std::fputc('\n', stdout);
}

void readDouble(const char* first, const char* last) {
  double value = std::bit_cast<double>(std::uint64_t{0x123456789ABCDEFu});
  const auto r = std::from_chars(first, last, value);
  std::printf("d< %s %d %016llX ", errorName(r.ec), static_cast<int>(r.ptr - first),
              static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  put(first, last);
  std::fputc('\n', stdout);
}

void writeFloat(float x) {
  char text[2000];
  std::printf("%08X\n", std::bit_cast<std::uint32_t>(x));
  char* end = std::to_chars(text, text + sizeof text, x).ptr;
  line("s", text, end);
  readFloat(text, end);
  end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr;
  line("se", text, end);
  readFloat(text, end);
  for (int precision = 0; precision <= 8; ++precision) {
    const double wide = static_cast<double>(x);
    line("f", text,
         std::to_chars(text, text + sizeof text, wide, std::chars_format::fixed, precision).ptr);
    line("e", text,
         std::to_chars(text, text + sizeof text, wide, std::chars_format::scientific, precision)
             .ptr);
  }
  line("fe", text,
       std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 3).ptr);
}

// The exact decimal of the midpoint of x and the next float up, and the same
// cut short (just below it) and with a 1 after it (just above).
void readMidpoint(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  if ((bits & 0x7F800000u) == 0x7F800000u)
    return;
  const double low = static_cast<double>(x);
  const double high = static_cast<double>(std::bit_cast<float>(bits + 1));
  const double middle = low + (high - low) / 2;
  char text[1200];
  char* end =
      std::to_chars(text, text + sizeof text - 2, middle, std::chars_format::scientific, 900).ptr;
  char* exponent = static_cast<char*>(std::memchr(text, 'e', static_cast<std::size_t>(end - text)));
  char* digitsEnd = exponent;
  while (digitsEnd[-1] == '0')
    --digitsEnd;
  char exact[1200];
  std::size_t n = static_cast<std::size_t>(digitsEnd - text);
  std::memcpy(exact, text, n);
  std::memcpy(exact + n, exponent, static_cast<std::size_t>(end - exponent));
  readFloat(exact, exact + n + (end - exponent));
  char above[1200];
  std::memcpy(above, text, n);
  above[n] = '1';
  std::memcpy(above + n + 1, exponent, static_cast<std::size_t>(end - exponent));
  readFloat(above, above + n + 1 + (end - exponent));
  char below[1200];
  const std::size_t kept = n > 12 ? 12 : n;
  std::memcpy(below, text, kept);
  std::memcpy(below + kept, exponent, static_cast<std::size_t>(end - exponent));
  readFloat(below, below + kept + (end - exponent));
}

const char* const kTexts[] = {
    "",
    "-",
    ".",
    "1.",
    ".5",
    "1e",
    "1e+",
    "1.5E-3x",
    "1.5e+",
    "inf",
    "-Infinity",
    "infin",
    "INF",
    "nan",
    "nan(abc)",
    "NaN(",
    "-nan",
    "0x1p3",
    "+1",
    " 1",
    "1e39",
    "1e-50",
    "1e400",
    "1e-400",
    "00001",
    "1D5",
    "-0",
    "-0e0",
    "0e999",
    "3.4028235e38",
    "3.4028236e38",
    "1.4e-45",
    "7e-46",
    "7.1e-46",
    "16777217",
    "1E-40",
    "2147483648",
    "123456789012345678901234567890",
    "0.000000000000000000000001",
    "1.5+3",
    "e5",
    "-.e5",
    "4.9e-324",
    "2.5e-324",
    "1.7976931348623159e308",
    "1.5e-1x",
    "99999999999999999999e-20",
    "1_000",
};

}  // namespace

int main() {
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  for (int exponent = -149; exponent <= 127; ++exponent) {
    char text[40];
    std::snprintf(text, sizeof text, "0x1p%d", exponent);
    const std::uint32_t power = std::bit_cast<std::uint32_t>(std::strtof(text, nullptr));
    for (int step = -3; step <= 3; ++step) {
      const std::uint32_t bits = power + static_cast<std::uint32_t>(step);
      if (bits > 0x7F800000u)
        continue;
      writeFloat(std::bit_cast<float>(bits));
      writeFloat(std::bit_cast<float>(bits | 0x80000000u));
    }
  }
  for (int decade = -46; decade <= 38; ++decade) {
    for (int digits = 1; digits <= 999; ++digits) {
      char text[40];
      std::snprintf(text, sizeof text, "%de%d", digits, decade);
      const float x = static_cast<float>(std::strtod(text, nullptr));
      writeFloat(x);
      readFloat(text, text + std::strlen(text));
    }
  }
  for (int i = 0; i < 60000; ++i) {
    const float x = std::bit_cast<float>(random32());
    writeFloat(x);
    readMidpoint(x);
  }
  for (int i = 0; i < 20000; ++i) {
    const float x = std::bit_cast<float>(random32() & 0x807FFFFFu);  // subnormals
    writeFloat(x);
    readMidpoint(x);
  }
  for (int i = 0; i < 20000; ++i) {
    char text[400];
    const double x = (static_cast<double>(random32()) - 2147483648.0) / (1 + random32() % 5000);
    line("f2", text, std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 2).ptr);
    std::snprintf(text, sizeof text, "%.17g", x);
    readDouble(text, text + std::strlen(text));
  }
  char longDigits[2100];
  std::memset(longDigits, '3', sizeof longDigits);
  longDigits[1] = '.';
  for (const char* text : kTexts) {
    readFloat(text, text + std::strlen(text));
    readDouble(text, text + std::strlen(text));
  }
  readFloat(longDigits, longDigits + sizeof longDigits);
  readDouble(longDigits, longDigits + sizeof longDigits);
}
