// The failure layer's system calls in WebAssembly (emscripten): POSIX calls
// without the module names (the stack of a wasm run cannot be walked from
// inside it) and without signals (none reach a wasm run: Ctrl-C ends node
// itself). The diagnostic keeps its trace header, with no frames.

#include <unistd.h>

#include "textio/failures/platform.h"
#include "textio/failures/standard_streams.h"

namespace textio::failures_platform {

void writeStandardError(const char* bytes, std::size_t length) {
  (void)writeWhole(StandardStream::Error, bytes, length);
}

void endProcess(int status) {
  _exit(status);
}

void installConsoleEvents(ConsoleEventHandler) {}

void installEndingSignalCleanup(void (*)()) {}

void leaveInterrupts(bool) {}

void deliverConsoleEvent(ConsoleEvent) {}

void holdEndingSignals() {}

void releaseEndingSignals() {}

bool framesCanBeWalked() {
  return false;
}

const char* moduleFile(std::uintptr_t) {
  return nullptr;
}

bool debugInformationCovers(std::uintptr_t) {
  return false;
}

const char* executablePath() {
  return nullptr;
}

}  // namespace textio::failures_platform
