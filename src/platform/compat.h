// What the browser build's C++ library (libc++ 13) lacks, in one place: coroutine
// handles, floating-point to_chars/from_chars and bit_cast. Where the standard library
// has them they are used as they are; else our own forms stand in, which give the same
// bytes as the standard ones (tests compare the two on the desktop build, where both
// exist). Integer to_chars/from_chars need nothing: every library here has them.
#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
namespace Compat {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace Compat
#else
#include <experimental/coroutine>
namespace Compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace Compat
#endif

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace Compat {

template <class To, class From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

// Our own forms, built everywhere so that the tests can hold them against the standard
// library's. `precision` < 0: the shortest text that reads back as the same value.
// `fmt` 0: the shorter of fixed and scientific (as to_chars without a format).
std::to_chars_result ToCharsOwn(char* first, char* last, double v, bool isFloat, int fmt, int precision);
// Decimal text only (chars_format::general): [-](digits[.digits]|.digits)[(e|E)[+|-]digits],
// inf, infinity, nan, nan(...), the longest such prefix; out of range leaves `v` as it was.
std::from_chars_result FromCharsOwn(const char* first, const char* last, double& v);
std::from_chars_result FromCharsOwn(const char* first, const char* last, float& v);

constexpr int FormatCode(std::chars_format f) {
  return f == std::chars_format::scientific ? 1
         : f == std::chars_format::fixed    ? 2
         : f == std::chars_format::general  ? 3
                                            : 0;
}

#if defined(__cpp_lib_to_chars)
inline constexpr bool kOwnFloatChars = false;
#else
inline constexpr bool kOwnFloatChars = true;
#endif
// Whether floating-point text goes through our own forms: always where the library has
// none; on request (tests) where it has them.
inline bool& OwnFloatChars() {
  static bool own = kOwnFloatChars;
  return own;
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T v) {
  if constexpr (!std::is_floating_point_v<T>) {
    return std::to_chars(first, last, v);
  } else {
    if (kOwnFloatChars || OwnFloatChars()) return ToCharsOwn(first, last, v, std::is_same_v<T, float>, 0, -1);
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, v);
#endif
  }
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T v, std::chars_format fmt) {
  static_assert(std::is_floating_point_v<T>);
  if (kOwnFloatChars || OwnFloatChars())
    return ToCharsOwn(first, last, v, std::is_same_v<T, float>, FormatCode(fmt), -1);
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, v, fmt);
#endif
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T v, std::chars_format fmt, int precision) {
  static_assert(std::is_floating_point_v<T>);
  if (kOwnFloatChars || OwnFloatChars())
    return ToCharsOwn(first, last, v, std::is_same_v<T, float>, FormatCode(fmt), precision < 0 ? 6 : precision);
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, v, fmt, precision);
#endif
}

// Integers take the library's from_chars (base 10); floating point the general format.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& v) {
  if constexpr (!std::is_floating_point_v<T>) {
    return std::from_chars(first, last, v);
  } else {
    if (kOwnFloatChars || OwnFloatChars()) return FromCharsOwn(first, last, v);
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, v);
#endif
  }
}

}  // namespace Compat
