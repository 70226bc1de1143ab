// The routine column of the stack trace on any symbol text. The name is read
// up to its terminator, which is the last byte of an exactly-sized heap copy,
// and written into exactly-sized heap buffers of several capacities, so that
// AddressSanitizer reports any read past the terminator and any write past the
// capacity. The column must be terminated within its capacity; the read must
// end (libFuzzer's -timeout).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "textio/failures/routine_name.h"

namespace {

// 0 and 1 are the edges; 18 is one more than the trace's column; 256 is the
// buffer the trace itself passes.
constexpr std::size_t kCapacities[] = {0, 1, 2, 18, 256};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A name ends at its first NUL: cut there, so that the terminator is the
  // last byte of the allocation.
  const std::size_t length = strnlen(reinterpret_cast<const char*>(data), size);
  char* symbol = static_cast<char*>(std::malloc(length + 1));
  std::memcpy(symbol, data, length);
  symbol[length] = '\0';
  for (const std::size_t capacity : kCapacities) {
    // AddressSanitizer leaves the byte of an empty block writable: with no
    // room, that byte holds a mark which must stay.
    char* out = new char[capacity > 0 ? capacity : 1];
    out[0] = '#';
    textio::routineName(symbol, out, capacity);
    if (capacity > 0)
      fuzz_support::check(std::memchr(out, '\0', capacity) != nullptr,
                          "the routine name is terminated within its capacity", 0);
    else
      fuzz_support::check(out[0] == '#', "nothing is written without room", 0);
    delete[] out;
  }
  fuzz_support::check(std::memcmp(symbol, data, length) == 0 && symbol[length] == '\0',
                      "the symbol is left as it was", 0);
  std::free(symbol);
  return 0;
}
