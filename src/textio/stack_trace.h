#pragma once

#include <cstddef>

namespace textio {

// Appends the stack trace (header line, then one line per active frame,
// innermost first) to `out`, which holds `used` of `capacity` bytes; returns
// the new length. Called only on the way out of a failed run.
std::size_t appendStackTrace(char* out, std::size_t used, std::size_t capacity);

}  // namespace textio
