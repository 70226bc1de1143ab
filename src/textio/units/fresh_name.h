#pragma once

#include <cstddef>
#include <cstring>

namespace textio::platform {

// The room a fresh name needs beyond the name itself: ".", the digits of the
// number and the terminator.
constexpr std::size_t kFreshNameRoom = 24;

// "name.<number>" into `fresh` (room for `used` + kFreshNameRoom), the number
// made of the process's id and the attempt, so that runs side by side, and
// the attempts of one run, each try a name of their own.
inline void formFreshName(char* fresh, const char* name, std::size_t used,
                          unsigned long long process, unsigned attempt) {
  char digits[kFreshNameRoom];
  int count = 0;
  unsigned long long value = process * 100 + attempt;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::memcpy(fresh, name, used);
  std::size_t at = used;
  fresh[at++] = '.';
  while (count > 0)
    fresh[at++] = digits[--count];
  fresh[at] = '\0';
}

}  // namespace textio::platform
