// Checks every field of the report's writers against a second, independent
// path for 32-bit bit patterns: glibc's printf conversions on a double built
// from the bits by integer-to-double conversion and ldexp, with the field
// assembled here from the rules, sharing no code with the writers. And the
// writers' own digits, in every form they serve (0 to 9 decimals, 1 to 9
// significant digits), against std::to_chars on that double; a pattern and
// its negative share one reference.
//
//   textio_decimal_proof sample [threads [stride]]
//                                          every 101st (or `stride`th)
//                                          pattern and the patterns around
//                                          the boundaries
//                                          (the digits: every seventh of
//                                          those and the boundaries)
//   textio_decimal_proof all [threads]     all 2^32 patterns
//   textio_decimal_proof digits [threads]  the digits alone, in the forms
//                                          the report uses (0 to 8
//                                          decimals, 8 significant digits),
//                                          of every finite magnitude: a
//                                          shorter exhaustive run
//
// Runs with the program's floating-point mode (subnormals flushed and read
// as zero), which the worker threads inherit.

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "startup/fp_mode.h"
#include "support/proof_run.h"
#include "textio/writers/decimal_output.h"
#include "textio/writers/fixed_layout_writer.h"
#include "textio/writers/free_format_writer.h"

namespace {

// ---- Reference path -------------------------------------------------------

struct Reference {
  bool nan;
  bool infinite;
  bool zero;
  bool negative;
  double value;  // signed; +0.0 for a zero of either sign
};

Reference reference(std::uint32_t bits) {
  Reference r{};
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  const std::uint32_t mantissa = bits & 0x7FFFFF;
  r.negative = (bits & 0x80000000u) != 0;
  r.nan = exponent == 0xFF && mantissa != 0;
  r.infinite = exponent == 0xFF && mantissa == 0;
  r.zero = exponent == 0 && mantissa == 0;
  if (exponent == 0xFF || r.zero)
    return r;
  const double magnitude = exponent == 0 ? std::ldexp(static_cast<double>(mantissa), -149)
                                         : std::ldexp(static_cast<double>(mantissa | 0x800000u),
                                                      static_cast<int>(exponent) - 150);
  r.value = r.negative ? -magnitude : magnitude;
  return r;
}

void rightJustify(const char* text, int w, char* out) {
  const int n = static_cast<int>(std::strlen(text));
  if (n > w) {
    std::memset(out, '*', static_cast<std::size_t>(w));
  } else {
    std::memset(out, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(out + w - n, text, static_cast<std::size_t>(n));
  }
}

bool nonFinite(const Reference& r, int w, char* out) {
  if (r.nan) {
    rightJustify("NaN", w, out);
  } else if (r.infinite) {
    const char* text = r.negative ? "-Infinity" : "Infinity";
    if (static_cast<int>(std::strlen(text)) > w)
      text = r.negative ? "-Inf" : "Inf";
    rightJustify(text, w, out);
  } else {
    return false;
  }
  return true;
}

// Too long by one with a "0" before the point: without that "0".
void fit(char* text, int w, char* out) {
  int n = static_cast<int>(std::strlen(text));
  char* zero = text[0] == '-' ? text + 1 : text;
  if (n == w + 1 && zero[0] == '0' && zero[1] == '.')
    std::memmove(zero, zero + 1, std::strlen(zero));
  rightJustify(text, w, out);
}

void referenceFixed(const Reference& r, int w, int d, char* out) {
  if (nonFinite(r, w, out))
    return;
  char text[128];
  // printf keeps the sign of a negative value that rounds to zero.
  std::snprintf(text, sizeof text, "%#.*f", d, r.value);
  fit(text, w, out);
}

void referenceExponent(const Reference& r, int w, int d, char* out) {
  if (nonFinite(r, w, out))
    return;
  char text[128];
  if (r.zero) {
    std::snprintf(text, sizeof text, "0.%0*dE+00", d, 0);
  } else {
    char e[64];  // "-d.ddde-kk"
    std::snprintf(e, sizeof e, "%.*e", d - 1, r.value);
    char* p = e;
    char* t = text;
    if (*p == '-')
      *t++ = *p++;
    *t++ = '0';
    *t++ = '.';
    *t++ = *p++;
    if (*p == '.')
      ++p;
    while (*p != 'e')
      *t++ = *p++;
    const long k = std::strtol(p + 1, nullptr, 10) + 1;
    const long size = k < 0 ? -k : k;
    *t++ = 'E';
    *t++ = k < 0 ? '-' : '+';
    *t++ = static_cast<char>('0' + size / 10);
    *t++ = static_cast<char>('0' + size % 10);
    *t = '\0';
  }
  fit(text, w, out);
}

void referenceFree(const Reference& r, char* out) {
  if (nonFinite(r, 15, out))
    return;
  char text[128];
  int digitsBefore = -1;  // D
  if (!r.zero) {
    char rounded[128];
    std::snprintf(rounded, sizeof rounded, "%.7f", std::fabs(r.value));
    if (std::strncmp(rounded, "0.", 2) != 0) {
      digitsBefore = static_cast<int>(std::strchr(rounded, '.') - rounded);
    } else if (rounded[2] != '0') {
      digitsBefore = 0;
    }
  }
  if (digitsBefore < 0 || digitsBefore > 7) {
    std::snprintf(text, sizeof text, "%15.7E", r.value);
    std::memcpy(out, text, 15);
  } else {
    std::snprintf(text, sizeof text, "%11.*f    ", 7 - digitsBefore, r.value);
    if (digitsBefore == 7)
      std::snprintf(text, sizeof text, "%#11.0f    ", r.value);
    std::memcpy(out, text, 15);
  }
}

// ---- The check ------------------------------------------------------------

enum Field { F18_8, F10_7, F10_6, F10_4, E20_8, E15_8, Free15, kFields };
const char* const kFieldNames[kFields] = {"F18.8", "F10.7", "F10.6",  "F10.4",
                                          "E20.8", "E15.8", "free 15"};

// The digit routine's forms: fixed with 0 to 9 decimals, then 1 to 9
// significant digits.
constexpr int kForms = 2 * textio::kMaxDecimals + 1;

struct Tally {
  std::uint64_t checked = 0;
  std::uint64_t mismatches[kFields] = {};
  std::uint64_t digitsChecked = 0;
  std::uint64_t digitMismatches[kForms] = {};
};

std::mutex reportLock;
int reported = 0;

void reportMismatch(std::uint32_t bits, int field, const char* ours, const char* theirs, int w) {
  std::lock_guard<std::mutex> guard(reportLock);
  if (++reported > 40)
    return;
  std::printf("MISMATCH 0x%08X %-7s ours \"%.*s\" reference \"%.*s\"\n", bits, kFieldNames[field],
              w, ours, w, theirs);
}

void check(std::uint32_t bits, Tally& tally) {
  const float x = std::bit_cast<float>(bits);
  const Reference r = reference(bits);
  char ours[32];
  char theirs[32];
  struct Numeric {
    Field field;
    bool exponent;
    int w, d;
  };
  static constexpr Numeric kNumeric[] = {{F18_8, false, 18, 8}, {F10_7, false, 10, 7},
                                         {F10_6, false, 10, 6}, {F10_4, false, 10, 4},
                                         {E20_8, true, 20, 8},  {E15_8, true, 15, 8}};
  for (const Numeric& f : kNumeric) {
    if (f.exponent) {
      textio::formatExponent(x, f.w, f.d, ours);
      referenceExponent(r, f.w, f.d, theirs);
    } else {
      textio::formatFixedPoint(x, f.w, f.d, ours);
      referenceFixed(r, f.w, f.d, theirs);
    }
    if (std::memcmp(ours, theirs, static_cast<std::size_t>(f.w)) != 0) {
      ++tally.mismatches[f.field];
      reportMismatch(bits, f.field, ours, theirs, f.w);
    }
  }
  textio::formatFreeReal(x, ours);
  referenceFree(r, theirs);
  if (std::memcmp(ours, theirs, 15) != 0) {
    ++tally.mismatches[Free15];
    reportMismatch(bits, Free15, ours, theirs, 15);
  }
  ++tally.checked;
}

void reportDigitMismatch(std::uint32_t bits, int form, const char* ours, int oursLength,
                         const char* theirs, int theirsLength) {
  std::lock_guard<std::mutex> guard(reportLock);
  if (++reported > 40)
    return;
  const bool fixed = form <= textio::kMaxDecimals;
  std::printf("MISMATCH 0x%08X %s %d ours \"%.*s\" to_chars \"%.*s\"\n", bits,
              fixed ? "decimals" : "significant", fixed ? form : form - textio::kMaxDecimals,
              oursLength, ours, theirsLength, theirs);
}

// The forms the report's fields and free format use.
bool reportForm(int form) {
  return form <= 8 || form == textio::kMaxDecimals + 8;
}

// The digits of the magnitude of `bits`, and of its negative unless
// `magnitudeOnly`, in every form (the report's only if `reportOnly`), against
// std::to_chars on the reference double.
void checkDigits(std::uint32_t bits, Tally& tally, bool magnitudeOnly = false,
                 bool reportOnly = false) {
  const Reference r = reference(bits & 0x7FFFFFFFu);
  if (r.nan || r.infinite)
    return;
  const textio::RealParts parts[2] = {textio::decompose(std::bit_cast<float>(bits)),
                                      textio::decompose(std::bit_cast<float>(bits ^ 0x80000000u))};
  char theirs[textio::kMaxDigitChars + 16];
  char ours[textio::kMaxDigitChars];
  for (int form = 0; form < kForms; ++form) {
    if (reportOnly && !reportForm(form))
      continue;
    const bool fixed = form <= textio::kMaxDecimals;
    const int precision = fixed ? form : form - textio::kMaxDecimals - 1;
    const auto done =
        std::to_chars(theirs, theirs + sizeof theirs, r.value,
                      fixed ? std::chars_format::fixed : std::chars_format::scientific, precision);
    int theirsLength = static_cast<int>(done.ptr - theirs);
    *done.ptr = '\0';
    int theirExponent = 0;
    if (!fixed) {
      // "d.ddd" then "e", the exponent's sign and its digits.
      const char* e = std::strchr(theirs, 'e');
      theirExponent = std::atoi(e + 1);
      theirsLength = static_cast<int>(e - theirs);
    }
    for (const textio::RealParts& p : magnitudeOnly ? std::span(parts, 1) : std::span(parts)) {
      int exponent = theirExponent;
      const int n = fixed ? textio::fixedDigits(p, precision, ours)
                          : textio::significantDigits(p, precision + 1, ours, &exponent);
      if (n != theirsLength || exponent != theirExponent ||
          std::memcmp(ours, theirs, static_cast<std::size_t>(n)) != 0) {
        ++tally.digitMismatches[form];
        reportDigitMismatch(bits, form, ours, n, theirs, theirsLength);
      }
    }
  }
  tally.digitsChecked += magnitudeOnly ? 1 : 2;
}

bool modeIsSet() {
  volatile float subnormal = std::bit_cast<float>(std::uint32_t{1});
  volatile float one = 1.0f;
  return std::bit_cast<std::uint32_t>(subnormal * one) == 0;
}

// Bit patterns within 64 ulps (either side, both signs) of the values where a
// field changes: powers of ten and half powers of ten (capacities, the rounding
// of the last kept digit to zero, the exponent's carry, the free field's form
// and digit count), the free field's threshold below 0.1, zero, the smallest
// normal and the largest finite value.
std::vector<std::uint32_t> boundaryPatterns() {
  std::vector<const char*> literals = {"0.09999995", "9999999.99999995", "1.17549435E-38",
                                       "3.40282347E38", "0"};
  static char powers[2 * 90][16];
  int used = 0;
  for (int k = -46; k <= 38; ++k) {
    std::snprintf(powers[used], 16, "1E%d", k);
    literals.push_back(powers[used++]);
    std::snprintf(powers[used], 16, "5E%d", k);
    literals.push_back(powers[used++]);
  }
  std::vector<std::uint32_t> patterns;
  // Where the digit routine's arithmetic changes: the largest and smallest
  // binary exponents of its paths, and the subnormals.
  for (const char* literal : {"1.7E-5", "3.4E-4", "1.8E10", "1.8E19", "1.0E-40", "1.0E-45"})
    literals.push_back(literal);
  for (const char* literal : literals) {
    float value = 0.0f;
    std::from_chars(literal, literal + std::strlen(literal), value);
    const std::int64_t centre = std::bit_cast<std::uint32_t>(value);
    for (std::int64_t p = centre - 64; p <= centre + 64; ++p) {
      if (p < 0 || p > 0x7FFFFFFF)
        continue;
      patterns.push_back(static_cast<std::uint32_t>(p));
      patterns.push_back(static_cast<std::uint32_t>(p) | 0x80000000u);
    }
  }
  return patterns;
}

}  // namespace

int main(int argc, char** argv) {
  bool all = false;
  unsigned threads = 0;
  const bool digitsOnly = argc > 1 && std::strcmp(argv[1], "digits") == 0;
  char allWord[] = "all";
  if (digitsOnly)
    argv[1] = allWord;
  if (!test_support::readProofArguments(argc, argv, std::thread::hardware_concurrency(), all,
                                        threads))
    return 2;

  startup::setFloatingPointMode();
  if (!modeIsSet()) {
    std::printf("floating-point mode not set\n");
    return 1;
  }
  // The reference must see the subnormals the mode hides from float arithmetic.
  if (reference(1).value != 0x1p-149 || reference(0x807FFFFFu).value != -0x0.fffffep-126) {
    std::printf("reference widening is wrong\n");
    return 1;
  }

  // Work: `all` is every pattern; `sample` every 101st pattern (an emulator
  // takes a sparser one), then the boundary patterns. Handed out in blocks of
  // indices.
  const std::uint64_t stride = all ? 1 : argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 101;
  if (stride == 0) {
    std::printf("stride 0\n");
    return 2;
  }
  const std::vector<std::uint32_t> boundaries =
      all ? std::vector<std::uint32_t>{} : boundaryPatterns();
  const std::uint64_t strided =
      digitsOnly ? (std::uint64_t{1} << 31) : ((std::uint64_t{1} << 32) + stride - 1) / stride;
  const std::uint64_t total = strided + boundaries.size();
  test_support::PatternBlocks blocks(total);
  std::vector<Tally> tallies(threads);
  std::atomic<bool> modeLost{false};

  const double seconds = test_support::runOnThreads(threads, [&](unsigned t) {
    if (!modeIsSet())
      modeLost = true;
    Tally& tally = tallies[t];
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    while (blocks.take(first, last)) {
      for (std::uint64_t i = first; i < last; ++i) {
        const std::uint32_t bits =
            i < strided ? static_cast<std::uint32_t>(i * stride) : boundaries[i - strided];
        if (digitsOnly) {
          checkDigits(bits, tally, true, true);
          ++tally.checked;
          continue;
        }
        check(bits, tally);
        // All: each finite magnitude once, with both signs. Sample: every
        // seventh strided pattern, and the boundaries.
        if (all ? bits < 0x80000000u : (i >= strided || i % 7 == 0))
          checkDigits(bits, tally);
      }
    }
  });

  Tally sum;
  for (const Tally& tally : tallies) {
    sum.checked += tally.checked;
    for (int f = 0; f < kFields; ++f)
      sum.mismatches[f] += tally.mismatches[f];
    sum.digitsChecked += tally.digitsChecked;
    for (int f = 0; f < kForms; ++f)
      sum.digitMismatches[f] += tally.digitMismatches[f];
  }
  std::uint64_t mismatches = 0;
  std::printf("%s: %llu bit patterns, %u threads, %.1f s\n",
              digitsOnly ? "digits"
              : all      ? "all"
                         : "sample",
              static_cast<unsigned long long>(sum.checked), threads, seconds);
  for (int f = 0; f < (digitsOnly ? 0 : kFields); ++f) {
    std::printf("  %-7s %llu mismatches\n", kFieldNames[f],
                static_cast<unsigned long long>(sum.mismatches[f]));
    mismatches += sum.mismatches[f];
  }
  std::printf("digits against std::to_chars, %llu finite patterns:\n",
              static_cast<unsigned long long>(sum.digitsChecked));
  for (int f = 0; f < kForms; ++f) {
    if (digitsOnly && !reportForm(f))
      continue;
    const bool fixed = f <= textio::kMaxDecimals;
    std::printf("  %-11s %d  %llu mismatches\n", fixed ? "decimals" : "significant",
                fixed ? f : f - textio::kMaxDecimals,
                static_cast<unsigned long long>(sum.digitMismatches[f]));
    mismatches += sum.digitMismatches[f];
  }
  if (modeLost)
    std::printf("a worker thread ran without the floating-point mode\n");
  // Every finite pattern, once: all but the 2^24 with the largest exponent
  // (digits: the positive half).
  const std::uint64_t finite = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 24);
  const bool digitsComplete = !all || sum.digitsChecked == (digitsOnly ? finite / 2 : finite);
  return mismatches == 0 && !modeLost && sum.checked == total && digitsComplete ? 0 : 1;
}
