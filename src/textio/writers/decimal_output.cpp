#include "textio/writers/decimal_output.h"

#include <cstring>

namespace textio {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// 10^0 to 10^19; 5^t is 10^t shifted right by t.
constexpr u64 kPowerOfTen[20] = {1,
                                 10,
                                 100,
                                 1000,
                                 10000,
                                 100000,
                                 1000000,
                                 10000000,
                                 100000000,
                                 1000000000,
                                 10000000000,
                                 100000000000,
                                 1000000000000,
                                 10000000000000,
                                 100000000000000,
                                 1000000000000000,
                                 10000000000000000,
                                 100000000000000000,
                                 1000000000000000000,
                                 10000000000000000000u};

u64 powerOfFive(int t) {
  return kPowerOfTen[t] >> t;
}

// An unsigned integer of up to 192 bits, in 32-bit limbs, least significant
// first: the magnitudes that do not fit 64 bits once scaled.
struct Wide {
  u32 limb[6];
  int size;  // limbs in use; the ones above are zero

  // f times 2^shift, shift 0 to 128.
  Wide(u32 f, int shift) : limb{}, size(shift / 32 + 2) {
    const u64 v = static_cast<u64>(f) << (shift % 32);
    limb[shift / 32] = static_cast<u32>(v);
    limb[shift / 32 + 1] = static_cast<u32>(v >> 32);
    trim();
  }
  void trim() {
    while (size > 0 && limb[size - 1] == 0)
      --size;
  }
  void multiply(u32 m) {
    u64 carry = 0;
    for (int i = 0; i < size; ++i) {
      const u64 p = static_cast<u64>(limb[i]) * m + carry;
      limb[i] = static_cast<u32>(p);
      carry = p >> 32;
    }
    if (carry != 0)
      limb[size++] = static_cast<u32>(carry);
  }
  // Divides in place; returns the remainder.
  u32 divide(u32 d) {
    u64 rest = 0;
    for (int i = size - 1; i >= 0; --i) {
      const u64 current = (rest << 32) | limb[i];
      limb[i] = static_cast<u32>(current / d);
      rest = current % d;
    }
    trim();
    return static_cast<u32>(rest);
  }
  // The value shifted right by s bits (it must fit 64 bits then); `*inexact`
  // set when a bit shifted out is not zero.
  u64 shiftedRight(int s, bool* inexact) const {
    const int word = s / 32;
    const int bit = s % 32;
    bool lost = bit != 0 && word < size && (limb[word] & ((u32{1} << bit) - 1)) != 0;
    for (int i = 0; i < word && i < size; ++i)
      lost = lost || limb[i] != 0;
    *inexact = lost;
    // Three limbs from `word` up hold every bit of a result below 2^64.
    u64 low = 0;
    u64 high = 0;
    for (int i = 0; i < 2; ++i)
      low |= word + i < size ? static_cast<u64>(limb[word + i]) << (32 * i) : 0;
    high = word + 2 < size ? limb[word + 2] : 0;
    return bit == 0 ? low : (low >> bit) | (high << (64 - bit));
  }
  u64 low64() const { return static_cast<u64>(limb[1]) << 32 | limb[0]; }
};

// Writes n in decimal without leading zeros ("0" for zero).
int putUnsigned(u64 n, char* out) {
  char reversed[20];
  int length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (int i = 0; i < length; ++i)
    out[i] = reversed[length - 1 - i];
  return length;
}

// Writes exactly `count` digits of n, n below 10^count, with leading zeros.
void putPadded(u64 n, int count, char* out) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
}

// The digits of f times 2^shift, without leading zeros.
int putWide(u32 f, int shift, char* out) {
  Wide w(f, shift);
  u32 groups[5];  // nine digits each, least significant first; 2^128 < 10^45
  int count = 0;
  do {
    groups[count++] = w.divide(1000000000);
  } while (w.size > 0);
  int length = putUnsigned(groups[count - 1], out);
  for (int i = count - 2; i >= 0; --i) {
    putPadded(groups[i], 9, out + length);
    length += 9;
  }
  return length;
}

// The number of binary digits of f, f not zero: 24 for a normal float.
int bitLength(u32 f) {
  if (f >= 0x800000u)
    return 24;
  int n = 0;
  while (f != 0) {
    ++n;
    f >>= 1;
  }
  return n;
}

// floor(f * 2^e * 10^t) for a result below 2^64, and whether it is inexact.
u64 scaledDown(u32 f, int e, int t, bool* inexact) {
  if (t >= 0) {
    // f * 5^t * 2^(e + t).
    const int shift = e + t;
    if (t <= 17) {  // f * 5^17 < 2^64
      const u64 p = f * powerOfFive(t);
      if (shift >= 0) {
        *inexact = false;
        return p << shift;
      }
      if (shift <= -64) {
        *inexact = p != 0;
        return 0;
      }
      *inexact = (p & ((u64{1} << -shift) - 1)) != 0;
      return p >> -shift;
    }
    Wide w(f, 0);
    for (; t >= 13; t -= 13)
      w.multiply(static_cast<u32>(powerOfFive(13)));
    w.multiply(static_cast<u32>(powerOfFive(t)));
    if (shift >= 0) {
      *inexact = false;
      return w.low64() << shift;
    }
    return w.shiftedRight(-shift, inexact);
  }
  // Divided by 10^u, u = -t.
  int u = -t;
  if (e >= 0) {
    Wide w(f, e);
    bool lost = false;
    for (; u > 0; u -= 9) {
      const int step = u < 9 ? u : 9;
      lost = w.divide(static_cast<u32>(kPowerOfTen[step])) != 0 || lost;
    }
    *inexact = lost;
    return w.low64();
  }
  const u64 divisor = u < 20 ? kPowerOfTen[u] : ~u64{0};
  const u64 q = f / divisor;
  const int s = -e;
  const bool lost = f % divisor != 0;
  if (s >= 64) {
    *inexact = lost || q != 0;
    return 0;
  }
  *inexact = lost || (q & ((u64{1} << s) - 1)) != 0;
  return q >> s;
}

// Rounds q / `drop` to the nearest integer, a tie (no bit lost below q)
// going to the even one.
u64 roundDropping(u64 q, u64 drop, bool inexact) {
  const u64 kept = q / drop;
  const u64 rest = q % drop;
  const u64 half = drop / 2;
  const bool up = rest > half || (rest == half && (inexact || (kept & 1) != 0));
  return kept + (up ? 1 : 0);
}

}  // namespace

RealParts decompose(float x) {
  static_assert(sizeof(float) == sizeof(u32) && sizeof(double) == sizeof(u64));
  u32 bits;
  std::memcpy(&bits, &x, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const u32 biased = (bits >> 23) & 0xFFu;
  const u32 fraction = bits & 0x7FFFFFu;
  if (biased == 0xFFu)
    return {fraction != 0 ? RealClass::NaN : RealClass::Infinite, negative, 0, 0, 0.0};
  if (biased == 0 && fraction == 0)
    return {RealClass::Zero, negative, 0, 0, 0.0};
  RealParts parts{RealClass::Finite, negative, fraction, -149, 0.0};
  if (biased != 0) {
    parts.significand = fraction | 0x800000u;
    parts.exponent = static_cast<int>(biased) - 150;
  }
  // The same value as a double, always a normal one: the leading bit of the
  // significand goes to the implicit position.
  const int length = bitLength(parts.significand);
  const u64 wideFraction = (static_cast<u64>(parts.significand) << (53 - length)) & ~(u64{1} << 52);
  const u64 wide = static_cast<u64>(parts.exponent + length - 1 + 1023) << 52 | wideFraction;
  std::memcpy(&parts.magnitude, &wide, sizeof wide);
  return parts;
}

bool scaledDigits(const RealParts& parts, int decimals, std::uint64_t* scaled) {
  const u64 p = parts.significand * kPowerOfTen[decimals];  // below 2^54
  const int e = parts.exponent;
  if (e >= 0) {
    if (e >= 64 || (p >> (63 - e) >> 1) != 0)
      return false;
    *scaled = p << e;
    return true;
  }
  // p / 2^s, s = -e, rounded; from s = 55 on, below a half.
  const int s = -e;
  if (s >= 55) {
    *scaled = 0;
    return true;
  }
  const u64 q = p >> s;
  const u64 rest = p & ((u64{1} << s) - 1);
  const u64 half = u64{1} << (s - 1);
  *scaled = q + ((rest > half || (rest == half && (q & 1) != 0)) ? 1 : 0);
  return true;
}

int fixedDigits(const RealParts& parts, int decimals, char* out) {
  u64 scaled = 0;
  int length;
  if (parts.kind != RealClass::Finite) {
    out[0] = '0';
    length = 1;
  } else if (scaledDigits(parts, decimals, &scaled)) {
    length = putUnsigned(scaled / kPowerOfTen[decimals], out);
    scaled %= kPowerOfTen[decimals];
  } else {
    // At least 2^64 / 10^9 > 2^34: an integer.
    length = putWide(parts.significand, parts.exponent, out);
  }
  if (decimals > 0) {
    out[length++] = '.';
    putPadded(scaled, decimals, out + length);
    length += decimals;
  }
  return length;
}

int significantDigits(const RealParts& parts, int count, char* out, int* exponent) {
  u64 digits = 0;
  int k = 0;
  if (parts.kind == RealClass::Finite) {
    // |x| lies in [2^b, 2^(b+1)), so its decimal exponent is floor(b log10 2)
    // or one more; 78913 / 2^18 is log10 2 closely enough for |b| < 1650.
    const int b = bitLength(parts.significand) - 1 + parts.exponent;
    k = (b * 78913) >> 18;
    // One or two digits more than `count`, and whether anything below them
    // is lost.
    bool inexact;
    const u64 q = scaledDown(parts.significand, parts.exponent, count - k, &inexact);
    u64 drop = 10;
    if (q >= kPowerOfTen[count + 1]) {
      ++k;
      drop = 100;
    }
    digits = roundDropping(q, drop, inexact);
    if (digits == kPowerOfTen[count]) {
      digits = kPowerOfTen[count - 1];
      ++k;
    }
  }
  *exponent = k;
  char all[kMaxDecimals] = {};
  putPadded(digits, count, all);
  out[0] = all[0];
  if (count == 1)
    return 1;
  out[1] = '.';
  std::memcpy(out + 2, all + 1, static_cast<std::size_t>(count - 1));
  return count + 1;
}

int exponentTail(int exponent, char* out) {
  const int size = exponent < 0 ? -exponent : exponent;
  out[0] = 'E';
  out[1] = exponent < 0 ? '-' : '+';
  out[2] = static_cast<char>('0' + size / 10);
  out[3] = static_cast<char>('0' + size % 10);
  return 4;
}

}  // namespace textio
