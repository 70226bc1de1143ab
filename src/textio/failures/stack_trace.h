#pragma once

#include <cstddef>

namespace textio {

// Appends the stack trace to `out`, which holds `used` of `capacity` bytes,
// and returns the new length: the header line, then one line per active call
// frame of the run, innermost (the caller of this function) first:
//
//   module (17)  address (16 hex digits)  routine (17)  line (10)  source
//
// "Unknown" stands in a field that cannot be determined. Lines that do not fit
// are left out whole. Called only on the way out of a failed run: the first
// call reads the executable's debug information (some 100 ms), which is why
// nothing of it is prepared at start.
std::size_t appendStackTrace(char* out, std::size_t used, std::size_t capacity);

}  // namespace textio
