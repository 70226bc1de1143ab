// Every operation of numeric::Single on a table of operands, one result a
// line as a bit pattern: built natively it prints what float gives under the
// processor's flush mode, built for WebAssembly what the flushing type gives,
// and the two outputs must be the same bytes. The operands are the edges of
// the flush (zeros, the subnormal limits, FLT_MIN and its neighbours, on both
// sides), the ends of the range, infinities and NaN, and values whose
// products, quotients, sums and differences land around FLT_MIN.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "numeric/single.h"
#include "startup/fp_mode.h"

namespace {

using numeric::Single;

// The sign and payload of a NaN that arithmetic makes differ between
// processors; the programs write every NaN alike.
void put(char what, Single x) {
  const float f = x;
  if (f != f)
    std::printf("%c NaN\n", what);
  else
    std::printf("%c %08X\n", what, static_cast<unsigned>(std::bit_cast<std::uint32_t>(f)));
}

float fromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

std::vector<float> operands() {
  std::vector<float> values;
  const std::uint32_t edges[] = {
      0x00000000u, 0x00000001u, 0x00000002u, 0x003FFFFFu, 0x00400000u, 0x007FFFFEu,
      0x007FFFFFu, 0x00800000u, 0x00800001u, 0x00800002u, 0x00FFFFFFu, 0x01000000u,
      0x0C000000u, 0x1F800000u, 0x1F800001u, 0x1FC00000u, 0x1FFFFFFFu, 0x20000000u,
      0x3F000000u, 0x3F800000u, 0x3F800001u, 0x3FB504F3u, 0x40000000u, 0x5F000000u,
      0x7E800000u, 0x7F7FFFFFu, 0x7F800000u, 0x7FC00000u, 0x33800000u, 0x34000000u,
  };
  for (const std::uint32_t bits : edges) {
    values.push_back(fromBits(bits));
    values.push_back(fromBits(bits | 0x80000000u));
  }
  // Mantissas of every kind at exponents whose products (about 2^-63 and
  // 2^-64 squared) and quotients (2^-126 over 1 and 2) meet FLT_MIN.
  std::uint32_t state = 12345u;
  for (const std::uint32_t exponent : {0x1Fu, 0x20u, 0x01u, 0x02u, 0x7Fu, 0x80u, 0x3Fu}) {
    for (int i = 0; i < 24; ++i) {
      state = state * 1664525u + 1013904223u;
      const std::uint32_t fraction = i < 4 ? (0x7FFFFFu >> i) : (state >> 9);
      values.push_back(fromBits((exponent << 23) | fraction | (i % 2 == 1 ? 0x80000000u : 0u)));
    }
  }
  return values;
}

}  // namespace

int main() {
  startup::setFloatingPointMode();
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const std::vector<float> values = operands();
  for (const float af : values) {
    const Single a = af;
    put('r', numeric::squareRoot(a));
    put('a', numeric::absolute(a));
    put('n', -a);
    for (const float bf : values) {
      const Single b = bf;
      put('+', a + b);
      put('-', a - b);
      put('*', a * b);
      put('/', a / b);
      std::printf("c %d%d%d%d%d\n", a == b, a<b, a> b, a <= b, a >= b);
    }
  }
}
