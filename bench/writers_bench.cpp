// Cost of each field of the writers beside the bare std::to_chars call that
// gives the same digits, on the same values, and the ratio of the two.
//
//   writers_bench [benchmark flags]     (pinned: taskset -c 3 writers_bench)
//
// Two sets of 4096 values: "report" (magnitudes 1E-6 to 1E6, log-uniform,
// either sign, as the report's values are) and "any" (finite bit patterns
// drawn uniformly). The bare call gets the exact double ready-made; the field
// takes the float and does everything else. Target: field <= 1.5 x bare.

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "startup/fp_mode.h"
#include "textio/writers/decimal_output.h"
#include "textio/writers/fixed_layout_writer.h"
#include "textio/writers/free_format_writer.h"

namespace {

constexpr std::size_t kValues = 4096;  // a power of two

struct ValueSet {
  const char* name;
  std::vector<float> floats;
  std::vector<double> magnitudes;  // exact, as the bare call needs them
};

ValueSet makeSet(const char* name, bool reportLike) {
  ValueSet set{name, {}, {}};
  std::mt19937 random(20240813);
  while (set.floats.size() < kValues) {
    float x;
    if (reportLike) {
      const double exponent = std::uniform_real_distribution<double>(-6.0, 6.0)(random);
      x = static_cast<float>(std::pow(10.0, exponent));
      if (random() & 1)
        x = -x;
    } else {
      x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      const textio::RealParts parts = textio::decompose(x);
      if (parts.kind != textio::RealClass::Finite)
        continue;
    }
    set.floats.push_back(x);
    set.magnitudes.push_back(textio::decompose(x).magnitude);
  }
  return set;
}

struct Field {
  const char* name;
  char kind;  // 'F', 'E' or 'G' (the free-format field)
  int w, d;
};

constexpr Field kFields[] = {{"F18.8", 'F', 18, 8}, {"F10.7", 'F', 10, 7}, {"F10.6", 'F', 10, 6},
                             {"F10.4", 'F', 10, 4}, {"E20.8", 'E', 20, 8}, {"E15.8", 'E', 15, 8},
                             {"free15", 'G', 15, 0}};

// The to_chars call giving the free-format field's digits: fixed with
// 7 - D decimals, or scientific with 7.
struct FreeCall {
  std::chars_format format;
  int precision;
};

FreeCall freeCall(double m) {
  constexpr double kBounds[] = {0.09999995,     0.99999995,      9.99999995,
                                99.99999995,    999.99999995,    9999.99999995,
                                99999.99999995, 999999.99999995, 9999999.99999995};
  if (m < kBounds[0] || m >= kBounds[8])
    return {std::chars_format::scientific, 7};
  int before = 0;
  while (before < 7 && m >= kBounds[before + 1])
    ++before;
  return {std::chars_format::fixed, 7 - before};
}

// One pass over the set through the field.
void fieldPass(const Field& field, const ValueSet& set) {
  char out[32];
  for (const float x : set.floats) {
    if (field.kind == 'F') {
      textio::formatFixedPoint(x, field.w, field.d, out);
    } else if (field.kind == 'E') {
      textio::formatExponent(x, field.w, field.d, out);
    } else {
      textio::formatFreeReal(x, out);
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}

// One pass over the set through the bare call, on the ready-made doubles.
void barePass(const std::vector<FreeCall>& calls, const ValueSet& set) {
  char out[64];
  for (std::size_t i = 0; i < kValues; ++i) {
    benchmark::DoNotOptimize(std::to_chars(out, out + sizeof out, set.magnitudes[i],
                                           calls[i].format, calls[i].precision));
    benchmark::ClobberMemory();
  }
}

// Field and bare call in alternating passes, so that both see the same
// machine load; the ratio is of the two sums.
void pairBench(benchmark::State& state, const Field& field, const ValueSet& set) {
  startup::setFloatingPointMode();
  std::vector<FreeCall> calls;
  for (double m : set.magnitudes) {
    calls.push_back(field.kind == 'F'   ? FreeCall{std::chars_format::fixed, field.d}
                    : field.kind == 'E' ? FreeCall{std::chars_format::scientific, field.d - 1}
                                        : freeCall(m));
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration fieldTime{};
  Clock::duration bareTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    fieldPass(field, set);
    const auto t1 = Clock::now();
    barePass(calls, set);
    const auto t2 = Clock::now();
    fieldTime += t1 - t0;
    bareTime += t2 - t1;
  }
  const double values = static_cast<double>(state.iterations()) * kValues;
  const double fieldNs = std::chrono::duration<double, std::nano>(fieldTime).count() / values;
  const double bareNs = std::chrono::duration<double, std::nano>(bareTime).count() / values;
  state.counters["field_ns"] = fieldNs;
  state.counters["to_chars_ns"] = bareNs;
  state.counters["ratio"] = fieldNs / bareNs;
}

// Passes everything to the console and keeps each benchmark's counters: the
// medians of the repetitions, or the single run without them.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && rows_.count(run.run_name.str()) == 0;
      if (median || single) {
        rows_[run.run_name.str()] = {run.counters.at("field_ns"), run.counters.at("to_chars_ns"),
                                     run.counters.at("ratio")};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios(const std::vector<std::string>& order) const {
    std::printf("\nns per value; field cost / bare to_chars cost (target <= 1.5)\n");
    double worst = 0.0;
    for (const std::string& name : order) {
      const auto row = rows_.find(name);
      if (row == rows_.end())
        continue;
      std::printf("  %-14s field %6.1f  to_chars %6.1f  ratio %.2f\n", name.c_str(),
                  row->second.field, row->second.bare, row->second.ratio);
      if (row->second.ratio > worst)
        worst = row->second.ratio;
    }
    std::printf("  worst ratio %.2f\n", worst);
  }

 private:
  struct Row {
    double field, bare, ratio;
  };
  std::map<std::string, Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  startup::setFloatingPointMode();
  static const std::vector<ValueSet> sets = {makeSet("report", true), makeSet("any", false)};
  std::vector<std::string> order;
  for (const ValueSet& set : sets) {
    for (const Field& field : kFields) {
      order.push_back(std::string(field.name) + "/" + set.name);
      benchmark::RegisterBenchmark(order.back().c_str(), pairBench, field, set)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  // Five repetitions, medians only, unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5";
  char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, aggregatesOnly});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(order);
  benchmark::Shutdown();
  return 0;
}
