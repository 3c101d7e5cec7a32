#pragma once

#include <charconv>

namespace rw {

// std::to_chars / std::from_chars for floating point, on every toolchain. libc++ 13 (the web
// build's) has only the integer forms; there these take a portable path that writes the same
// shortest round-trip text as the desktop library, so stored values read back alike on both.
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

namespace detail {
// The portable path itself, built everywhere so that the desktop tests hold it to the library.
std::to_chars_result PortableToChars(char* first, char* last, float value);
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value);
}  // namespace detail

}  // namespace rw
