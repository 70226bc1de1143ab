#pragma once

// The routine column of the stack trace, read from a symbol or a name of the
// debug information without allocating: a mangled symbol is taken apart by
// hand, a demangled one cut to its routine's own name.

#include <cstddef>

namespace textio {

// The routine column for a symbol or debug-information name: the last name of
// a mangled symbol, else the unqualified name without parameters or template
// arguments, cut to `capacity` - 1 characters and terminated; "Unknown" for
// none. Writes nothing when `capacity` is 0.
void routineName(const char* symbol, char* out, std::size_t capacity);

}  // namespace textio
