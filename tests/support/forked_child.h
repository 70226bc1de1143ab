#pragma once

// Code of a test run as a process of its own, by fork: POSIX only (defined in
// child_run_posix.cpp). A Windows test runs a program of the build instead
// (child_run.h's runProgram).

#include <functional>
#include <string>

#include "support/child_run.h"

namespace test_support {

// Runs `body` in a forked child whose current folder is `folder`. A body that
// returns ends the child with status 0.
ChildOutcome runChild(const std::string& folder, const std::function<void()>& body,
                      const ChildPlan& plan = {});

}  // namespace test_support
