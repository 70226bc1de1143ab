/*
 * Forwards a finished record to the report unit; the length must be non-negative because it
 * becomes a size_t.
 */
#include "textio/writers/record_item.h"

#include <cstddef>

#include "textio/units/units.h"

namespace textio {

void appendToReport(void*, const char* bytes, int length) {
  appendRecord(kReportUnit, bytes, static_cast<std::size_t>(length));
}

}  // namespace textio
