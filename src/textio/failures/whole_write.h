#pragma once

#include <cstddef>

namespace textio {

enum class StandardStream { Output, Error };

// Writes all `length` bytes to standard output or standard error, in as many
// system writes as it takes: a write cut short is resumed, and a stream that
// is non-blocking and full is waited on until it takes more. False when the
// system refuses the rest (a full disk, a pipe nobody reads). No allocation
// and no lock, so that the end of a run may use it from wherever it stopped.
bool writeWhole(StandardStream stream, const char* bytes, std::size_t length);

}  // namespace textio
