#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_support {

// Sets the program's floating-point mode, moves into a fresh folder on
// /dev/shm, puts /dev/null on standard input and output (the pause then
// continues at once) and registers the end of the process, which returns
// to runUntilEnd instead of ending it.
void prepareProcess();

// Writes the input as DATOS.DAT and removes any RESULTS.DAT.
void writeInput(const std::uint8_t* data, std::size_t size);

// The bytes of RESULTS.DAT.
std::string readReport();

// Runs `body` until the run ends; returns the exit status the run would
// have had.
int runUntilEnd(void (*body)());

// Stops the fuzzer with a message when `ok` is false.
void check(bool ok, const char* what, int status);

}  // namespace fuzz_support
