/*
 * Answers 0 for every address without ever calling the callback.
 */
#include "textio/failures/trace_names.h"

namespace textio {

int nameFrame(std::uintptr_t, TakeName, void*) {
  return 0;
}

}  // namespace textio
