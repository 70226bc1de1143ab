// Provisional: the reader is being built.
#include "textio/free_format_reader.h"

#include "textio/failure.h"
#include "textio/units.h"

namespace textio {

void readValues(const ReadItem*, int) { reportFailure(kEndOfFile, kInputUnit); }

void resetReader() {}

}  // namespace textio
