// Provisional: frames are not listed yet.
#include "textio/stack_trace.h"

#include <cstdio>

namespace textio {

std::size_t appendStackTrace(char* out, std::size_t used, std::size_t capacity) {
  int n = std::snprintf(out + used, capacity - used, "%-19.19s%-18.18s%-19.19s%-12.12s%-19.19s\n",
                        "Image", "PC", "Routine", "Line", "Source");
  return used + static_cast<std::size_t>(n);
}

}  // namespace textio
