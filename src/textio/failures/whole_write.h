#pragma once

#include <cstddef>

namespace textio {

enum class StandardStream { Output, Error };

// Writes all `length` bytes to standard output or standard error, in as many
// system writes as it takes: a write cut short is resumed, and a stream that
// is non-blocking and full is waited on until it takes more. False when the
// system refuses the rest (a full disk, a pipe nobody reads). No allocation
// and no lock, so that the end of a run may use it from wherever it stopped.
// Where the stream is a console that shows characters rather than bytes
// (Windows), the text goes to it as characters: standard output's as UTF-8,
// standard error's in the system's ANSI code page, as diagnostics are.
bool writeWhole(StandardStream stream, const char* bytes, std::size_t length);

}  // namespace textio
