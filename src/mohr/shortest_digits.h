#pragma once

namespace mohr {

// Room for any text of shortestDigits.
inline constexpr int kShortestCapacity = 32;

// The shortest decimal text that reads back to the same float: "0.1",
// "1.5e-07", "-0" for a negative zero; "NaN", "Infinity" and "-Infinity" for
// the values that are not numbers. Taken from the bits, so subnormal values
// print as themselves also when the run flushes them to zero. Returns the
// number of characters written (no terminating NUL).
int shortestDigits(float x, char* out);

}  // namespace mohr
