// Checks numeric::arcCosine against MPFR's correctly rounded arc cosine
// (mpfr_acos into a 24-bit variable) bit for bit.
//
//   arc_cosine_proof sample [threads [stride]]
//                                      every 211th (or `stride`th) pattern of
//                                      [-1, 1], every pattern within 64 ulps
//                                      of the hard cases below and of the
//                                      range's boundaries, and the outside
//                                      sample
//   arc_cosine_proof all [threads]     every pattern of [-1, 1], both signs,
//                                      and the outside sample
//
// The outside sample: every 4099th pattern beyond +-1 up to the infinities,
// the infinities, NaNs of both signs and several payloads. Subnormals are in
// [-1, 1]; they count as zero, whose arc cosine rounds to the same float as
// theirs. Threads default to at most 8.
//
// `all` also lists the arguments whose arc cosine lies nearest to a midpoint
// between two floats (measured with MPFR at 256 bits), the cases where the
// double evaluation needs all its accuracy.
//
// The function under test runs in the program's floating-point mode
// (subnormals flushed and read as zero), which the worker threads inherit.

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "numeric/arc_cosine.h"
#include "startup/fp_mode.h"
#include "support/proof_run.h"

namespace {

constexpr std::uint32_t kOne = 0x3F800000;
constexpr std::uint32_t kQuietNaN = 0x7FC00000;

// The 16 arguments whose arc cosine lies nearest to a midpoint between two
// floats, as the `all` run lists them (signed distance in ulps of the
// result). A result off by 2^-57 of its value, relative, would round the
// first one wrongly.
constexpr std::uint32_t kHardCases[] = {
    0x39826222,  //  0.000248686469   +8.4e-11 (2^-33.5)
    0x328885A3,  //  1.58932547e-08   +5.1e-10 (2^-30.9)
    0xBC406CCD,  // -0.0117446901     -1.0e-09 (2^-29.9)
    0x3C8A2F9B,  //  0.0168684032     +3.8e-09 (2^-28.0)
    0xBA9D5F75,  // -0.00120065978    +4.5e-09 (2^-27.7)
    0x3B7D281B,  //  0.00386286411    +5.9e-09 (2^-27.3)
    0xBE668CD1,  // -0.225146547      +9.6e-09 (2^-26.6)
    0xBA66DEED,  // -0.000880702224   -9.7e-09 (2^-26.6)
    0x3A6A490F,  //  0.000893727818   +1.0e-08 (2^-26.6)
    0xBE6DFF37,  // -0.23241888       -1.0e-08 (2^-26.5)
    0xB3DDDE97,  // -1.03316033e-07   -1.4e-08 (2^-26.1)
    0x328885A4,  //  1.58932565e-08   -1.4e-08 (2^-26.1)
    0x328885A2,  //  1.58932529e-08   +1.5e-08 (2^-26.0)
    0x3BC1DFD8,  //  0.00591657683    -1.7e-08 (2^-25.8)
    0xBF006330,  // -0.501513481      +1.7e-08 (2^-25.8)
    0xBD56BD25,  // -0.052426476      -1.8e-08 (2^-25.7)
};

bool modeIsSet() {
  volatile float subnormal = std::bit_cast<float>(std::uint32_t{1});
  volatile float one = 1.0f;
  return std::bit_cast<std::uint32_t>(subnormal * one) == 0;
}

struct Worker {
  mpfr_t narrow;  // 24 bits: the correctly rounded float
  mpfr_t wide;    // 256 bits: the distance to a midpoint
  mpfr_t arg;
  Worker() {
    mpfr_init2(narrow, 24);
    mpfr_init2(wide, 256);
    mpfr_init2(arg, 24);
  }
  ~Worker() {
    mpfr_clear(narrow);
    mpfr_clear(wide);
    mpfr_clear(arg);
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
};

// The expected bit pattern: NaN (quiet, payload kept) for NaN, the quiet NaN
// outside [-1, 1], a subnormal read as a zero of its sign, otherwise MPFR.
std::uint32_t expected(std::uint32_t bits, Worker& w) {
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (magnitude > 0x7F800000)
    return bits | 0x00400000;
  if (magnitude > kOne)
    return kQuietNaN;
  // The argument from its bits, by integers (the mode would read a
  // subnormal as zero in any float-to-double widening).
  if (magnitude < 0x00800000) {
    mpfr_set_zero(w.arg, (bits >> 31) != 0 ? -1 : 1);
  } else {
    const long mantissa = static_cast<long>((magnitude & 0x7FFFFF) | 0x800000);
    mpfr_set_si_2exp(w.arg, (bits >> 31) != 0 ? -mantissa : mantissa,
                     static_cast<long>(magnitude >> 23) - 150, MPFR_RNDN);
  }
  mpfr_acos(w.narrow, w.arg, MPFR_RNDN);
  return std::bit_cast<std::uint32_t>(mpfr_get_flt(w.narrow, MPFR_RNDN));
}

struct HardCase {
  std::uint32_t bits;
  double distance;  // signed, in ulps of the result, from the nearest midpoint
};

// Distance of acos(x) from the nearest midpoint between floats, in ulps.
double midpointDistance(std::uint32_t bits, Worker& w) {
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  const long mantissa = static_cast<long>((magnitude & 0x7FFFFF) | 0x800000);
  mpfr_set_si_2exp(w.arg, (bits >> 31) != 0 ? -mantissa : mantissa,
                   static_cast<long>(magnitude >> 23) - 150, MPFR_RNDN);
  mpfr_acos(w.wide, w.arg, MPFR_RNDN);
  const mpfr_exp_t e = mpfr_get_exp(w.wide);  // value in [2^(e-1), 2^e)
  // Scale so that float ulps are units; the fraction then is the position
  // within an ulp, 0.5 at the midpoint.
  mpfr_mul_2si(w.wide, w.wide, 24 - e, MPFR_RNDN);
  mpfr_t frac;
  mpfr_init2(frac, 256);
  mpfr_frac(frac, w.wide, MPFR_RNDN);
  mpfr_sub_d(frac, frac, 0.5, MPFR_RNDN);
  const double d = mpfr_get_d(frac, MPFR_RNDN);
  mpfr_clear(frac);
  return d;
}

struct Tally {
  std::uint64_t checked = 0;
  std::uint64_t mismatches = 0;
  std::vector<HardCase> hard;
};

std::mutex reportLock;
int reported = 0;

void check(std::uint32_t bits, Worker& w, Tally& tally, bool findHard) {
  const float x = std::bit_cast<float>(bits);
  const std::uint32_t ours = std::bit_cast<std::uint32_t>(numeric::arcCosine(x));
  const std::uint32_t theirs = expected(bits, w);
  ++tally.checked;
  if (ours != theirs) {
    ++tally.mismatches;
    std::lock_guard<std::mutex> guard(reportLock);
    if (++reported <= 40)
      std::printf("MISMATCH x 0x%08X (%.9g) ours 0x%08X reference 0x%08X\n", bits,
                  static_cast<double>(x), ours, theirs);
  }
  if (!findHard)
    return;
  // Candidates: our unrounded value within 64 double ulps of a midpoint.
  double hi = 0.0;
  double lo = 0.0;
  if (!numeric::arcCosineParts(x, hi, lo))
    return;
  const std::uint64_t low = std::bit_cast<std::uint64_t>(hi) & ((std::uint64_t{1} << 29) - 1);
  const std::int64_t offset = static_cast<std::int64_t>(low) - (std::int64_t{1} << 28);
  if (offset >= -64 && offset <= 64)
    tally.hard.push_back({bits, midpointDistance(bits, w)});
}

void around(std::uint32_t centre, std::vector<std::uint32_t>& patterns) {
  for (std::int64_t p = std::int64_t{centre} - 64; p <= std::int64_t{centre} + 64; ++p) {
    if (p >= 0 && p <= 0xFFFFFFFF)
      patterns.push_back(static_cast<std::uint32_t>(p));
  }
}

std::vector<std::uint32_t> outsideSample() {
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t p = kOne + 1; p < 0x7F800000; p += 4099) {
    patterns.push_back(p);
    patterns.push_back(p | 0x80000000u);
  }
  for (std::uint32_t p : {0x3F800001u, 0x7F7FFFFFu, 0x7F800000u, 0x7F800001u, 0x7FA00000u,
                          0x7FC00000u, 0x7FC00001u, 0x7FFFFFFFu})
    for (std::uint32_t sign : {0u, 0x80000000u})
      patterns.push_back(p | sign);
  return patterns;
}

std::vector<std::uint32_t> sampleExtras() {
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t hard : kHardCases)
    around(hard, patterns);
  // Both ends, the change of reduction at 1/2, zero and the subnormals'
  // edge, each with both signs.
  for (std::uint32_t centre : {kOne - 64, 0x3F000000u, 0x00000040u, 0x00800000u})
    for (std::uint32_t sign : {0u, 0x80000000u})
      around(centre | sign, patterns);
  std::vector<std::uint32_t> kept;
  for (std::uint32_t p : patterns) {
    if ((p & 0x7FFFFFFF) <= kOne)
      kept.push_back(p);
  }
  return kept;
}

}  // namespace

int main(int argc, char** argv) {
  bool all = false;
  unsigned threads = 0;
  if (!test_support::readProofArguments(
          argc, argv, std::min(8u, std::thread::hardware_concurrency()), all, threads))
    return 2;

  startup::setFloatingPointMode();
  if (!modeIsSet()) {
    std::printf("floating-point mode not set\n");
    return 1;
  }

  // Work: the patterns of [0, 1] and of [-1, -0] (all, or every 211th), then
  // the extras and the outside sample, by index in blocks.
  std::vector<std::uint32_t> extras = all ? std::vector<std::uint32_t>{} : sampleExtras();
  const std::vector<std::uint32_t> outside = outsideSample();
  extras.insert(extras.end(), outside.begin(), outside.end());
  const std::uint64_t stride = all ? 1 : argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 211;
  if (stride == 0) {
    std::printf("stride 0\n");
    return 2;
  }
  const std::uint64_t perSign = (std::uint64_t{kOne} + stride) / stride;
  const std::uint64_t inRange = 2 * perSign;
  const std::uint64_t total = inRange + extras.size();
  test_support::PatternBlocks blocks(total);
  std::vector<Tally> tallies(threads);
  std::atomic<bool> modeLost{false};

  const double seconds = test_support::runOnThreads(threads, [&](unsigned t) {
    if (!modeIsSet())
      modeLost = true;
    Worker w;
    Tally& tally = tallies[t];
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    while (blocks.take(first, last)) {
      for (std::uint64_t i = first; i < last; ++i) {
        std::uint32_t bits = 0;
        if (i < inRange) {
          const std::uint64_t k = i % perSign;
          bits = static_cast<std::uint32_t>(k * stride);
          if (i >= perSign)
            bits |= 0x80000000u;
        } else {
          bits = extras[i - inRange];
        }
        check(bits, w, tally, all);
      }
    }
    // MPFR keeps its constants per thread; a thread that ends frees them.
    mpfr_free_cache();
  });

  Tally sum;
  for (const Tally& tally : tallies) {
    sum.checked += tally.checked;
    sum.mismatches += tally.mismatches;
    sum.hard.insert(sum.hard.end(), tally.hard.begin(), tally.hard.end());
  }
  std::printf("%s: %llu bit patterns (%llu in [-1, 1]), %u threads, %.1f s, %llu mismatches\n",
              all ? "all" : "sample", static_cast<unsigned long long>(sum.checked),
              static_cast<unsigned long long>(inRange), threads, seconds,
              static_cast<unsigned long long>(sum.mismatches));
  if (all) {
    std::sort(sum.hard.begin(), sum.hard.end(), [](const HardCase& a, const HardCase& b) {
      return std::fabs(a.distance) < std::fabs(b.distance);
    });
    std::printf("nearest to a midpoint (distance in ulps of the result):\n");
    for (std::size_t i = 0; i < sum.hard.size() && i < 16; ++i) {
      const float x = std::bit_cast<float>(sum.hard[i].bits);
      std::printf("  x 0x%08X (%.9g)  %+.3e  (2^%.1f)\n", sum.hard[i].bits, static_cast<double>(x),
                  sum.hard[i].distance, std::log2(std::fabs(sum.hard[i].distance)));
    }
  }
  if (modeLost)
    std::printf("a worker thread ran without the floating-point mode\n");
  return sum.mismatches == 0 && !modeLost && sum.checked == total ? 0 : 1;
}
