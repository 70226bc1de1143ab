#pragma once

namespace analysis {

// The whole run: opens the two files, reads the input, runs one pass (case
// types 1 and 2) or two passes with their conversions (3 and 4), writing each
// record as soon as its values exist, and ends the process through the text
// I/O layer. The floating-point mode must already be set.
[[noreturn]] void runTensorAnalysis();

}  // namespace analysis
