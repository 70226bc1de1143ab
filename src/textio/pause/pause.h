#pragma once

namespace textio {

// Shows `text` and a line feed on standard output at once, then waits for one
// whole line on standard input, whatever its length: an empty line (LF or CR
// first) lets the run go on; any other line goes, LF included, to the command
// processor (`system`), and then the text is shown again and another line
// awaited. A line too long to be handed to the command processor whole
// (128 KiB and more, LF included) is read to its end and dropped, never cut
// into several commands. End of input or a read error lets the run go on: it
// never loops. Standard input that is unit 1's own file counts as ended.
void pauseWithMessage(const char* text);

}  // namespace textio
