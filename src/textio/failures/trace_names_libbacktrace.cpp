#include <backtrace.h>

#include "textio/failures/platform.h"
#include "textio/failures/trace_names.h"

namespace textio {
namespace {

backtrace_state* traceState = nullptr;  // made at the first failure, never at start

void ignoreError(void*, const char*, int) {}

struct Naming {
  TakeName take;
  void* context;
  std::uintptr_t lookup;
  int given;
  bool more;
};

void takeSymbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
  *static_cast<const char**>(data) = symbol;
}

void give(Naming& naming, const char* function, int lineNumber, const char* source) {
  const char* symbol = function;
  // No state (the library could not get memory): the routine is unknown.
  if (symbol == nullptr && traceState != nullptr)
    backtrace_syminfo(traceState, naming.lookup, takeSymbol, ignoreError, &symbol);
  naming.more = naming.take(naming.context, symbol, lineNumber, source);
  ++naming.given;
}

// Once for the routine of the frame, and once more for each routine inlined
// into it at that address, innermost first.
int takeDetail(void* data, std::uintptr_t, const char* source, int lineNumber,
               const char* function) {
  Naming& naming = *static_cast<Naming*>(data);
  give(naming, function, lineNumber, source);
  return naming.more ? 0 : 1;
}

}  // namespace

int nameFrame(std::uintptr_t lookup, TakeName take, void* context) {
  if (!failures_platform::debugInformationCovers(lookup))
    return 0;
  if (traceState == nullptr)
    traceState =
        backtrace_create_state(failures_platform::executablePath(), 0, ignoreError, nullptr);
  Naming naming = {take, context, lookup, 0, true};
  if (traceState != nullptr)
    backtrace_pcinfo(traceState, lookup, takeDetail, ignoreError, &naming);
  // Nothing known of the address at all (the executable could not be read).
  if (naming.given == 0)
    give(naming, nullptr, 0, nullptr);
  return naming.given;
}

}  // namespace textio
