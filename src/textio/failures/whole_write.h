#pragma once

#include <cstddef>

namespace textio {

// Writes all `length` bytes to the descriptor, in as many system writes as it
// takes: a write cut short by a signal is resumed, and a descriptor that is
// non-blocking and full is waited on until it takes more. False when the
// system refuses the rest (a full disk, a pipe nobody reads). No allocation
// and no lock, so that the end of a run may use it from wherever it stopped.
bool writeWhole(int fd, const char* bytes, std::size_t length);

}  // namespace textio
