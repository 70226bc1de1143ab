// Provisional: console events are not handled yet.
#include "textio/console_events.h"

namespace textio {

void startConsoleEvents() {}

}  // namespace textio
