#pragma once

// What the C++ library of emscripten 3.1.6 (libc++ 13) lacks and the two
// programs use: std::bit_cast, and std::to_chars / std::from_chars for
// floating-point values. Given to every file of the wasm build before its
// own includes (-include); the functions are in standard_library_gaps.cpp,
// and conversion_sample.cpp holds them to the native library's results.

#include <charconv>
#include <system_error>

namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

to_chars_result to_chars(char* first, char* last, float value);
to_chars_result to_chars(char* first, char* last, float value, chars_format format);
to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision);
to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision);

from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);

}  // namespace std
