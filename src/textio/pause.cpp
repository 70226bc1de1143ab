// Provisional: the pause is being completed.
#include "textio/pause.h"

#include <cstdio>
#include <cstdlib>

namespace textio {

void pauseWithMessage(const char* text) {
  for (;;) {
    std::printf("%s\n", text);
    std::fflush(stdout);
    char line[1024];
    if (std::fgets(line, sizeof line, stdin) == nullptr) return;
    if (line[0] == '\n' || line[0] == '\r') return;
    (void)!std::system(line);
  }
}

}  // namespace textio
