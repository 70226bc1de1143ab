#pragma once

// A run that the failure layer ended: its diagnostic line, the stack trace's
// header under it and at least one frame, nothing on standard output.

#include <gtest/gtest.h>

#include <string>

#include "support/child_run.h"

namespace test_support {

// `message` is what follows "textio: severe (N): ". Where the system's pipe
// keeps each write whole (POSIX), the diagnostic and the trace are one write;
// on Windows the reads that took them are counted.
inline void expectDiagnostic(const ChildOutcome& run, int number, const std::string& message) {
  EXPECT_EQ(run.exitStatus, number) << run.err;
  EXPECT_EQ(run.out, "");
  if (kSystem == System::Posix) {
    EXPECT_EQ(run.errWrites, 1);
  }
  const auto lines = splitLines(run.err);
  ASSERT_GE(lines.size(), 3u) << run.err;
  EXPECT_EQ(lines[0], "textio: severe (" + std::to_string(number) + "): " + message);
  EXPECT_EQ(lines[1], kHeader);
}

}  // namespace test_support
