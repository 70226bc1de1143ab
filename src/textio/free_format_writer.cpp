// Provisional: the writer is being built.
#include "textio/free_format_writer.h"

#include "textio/units.h"

namespace textio {

void writeRecord(const FreeFormatItem*, int) { appendRecord(kReportUnit, " ", 1); }

}  // namespace textio
