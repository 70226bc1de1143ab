#pragma once

namespace textio {

// Shows `text` on standard output and waits for a line on standard input:
// an empty line continues the run, any other line is handed to the command
// processor and the text is shown again. End of input also continues.
void pauseWithMessage(const char* text);

}  // namespace textio
