#pragma once

// What the all-patterns proofs share: their command line, and the indices of
// the patterns to check, handed out in blocks to worker threads.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace test_support {

// A proof's command line: "sample" or "all", then an optional number of
// threads (`defaultThreads` when absent or 0); what follows is the proof's
// own. False, after a usage line on standard error, for anything else.
inline bool readProofArguments(int argc, char** argv, unsigned defaultThreads, bool& all,
                               unsigned& threads) {
  all = argc > 1 && std::strcmp(argv[1], "all") == 0;
  if (argc < 2 || (!all && std::strcmp(argv[1], "sample") != 0)) {
    std::fprintf(stderr, "usage: %s sample|all [threads]\n", argv[0]);
    return false;
  }
  threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
  if (threads == 0)
    threads = defaultThreads > 0 ? defaultThreads : 1;
  return true;
}

// The indices 0 to total - 1, a block at a time, to any number of threads.
class PatternBlocks {
 public:
  explicit PatternBlocks(std::uint64_t total) : total_(total) {}

  // The next block [first, last); false once every index has been handed out.
  bool take(std::uint64_t& first, std::uint64_t& last) {
    first = next_.fetch_add(kBlock);
    if (first >= total_)
      return false;
    last = std::min(first + kBlock, total_);
    return true;
  }

 private:
  static constexpr std::uint64_t kBlock = 1 << 16;
  const std::uint64_t total_;
  std::atomic<std::uint64_t> next_{0};
};

// Runs `body(t)` on threads t = 0 to threads - 1 and waits for all of them;
// returns the wall time in seconds.
template <class Body>
double runOnThreads(unsigned threads, Body body) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&body, t] { body(t); });
  for (std::thread& worker : workers)
    worker.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace test_support
