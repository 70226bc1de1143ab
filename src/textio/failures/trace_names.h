#pragma once

// The names in a stack trace's frames: routines, lines and sources from the
// executable's debug information, read by libbacktrace where the build has
// it (trace_names_libbacktrace.cpp); without it (trace_names_none.cpp) a
// frame keeps its module and address only. CMake chooses the file.

#include <cstdint>

namespace textio {

// Takes one routine's name: its symbol (null where unknown), its line (0
// where unknown) and its source (null where unknown). Returns false when no
// more names are wanted.
using TakeName = bool (*)(void* context, const char* symbol, int line, const char* source);

// Gives `take` the routine of the call at `lookup`, then each routine inlined
// into it there, innermost first. Returns how many names it gave: 0 where
// nothing of the address can be known.
int nameFrame(std::uintptr_t lookup, TakeName take, void* context);

}  // namespace textio
