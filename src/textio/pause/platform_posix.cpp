#include <cstdlib>

#include "textio/pause/platform.h"

namespace textio::pause_platform {

// sh -c takes the line as it is; its LF ends the command.
void runCommand(char* line, std::size_t) {
  (void)!std::system(line);
}

}  // namespace textio::pause_platform
