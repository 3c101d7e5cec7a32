/*
 * Turns floats into text and into ints without locale or overflow surprises for the interface's
 * numbers.
 */
#include "game/ui/ui_numbers.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/float_chars.hpp"

namespace rw::game {

std::string FloatText(float value) {
  char text[32];
  const auto result = FloatToChars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(static_cast<double>(value));
  // Compared as double, which holds both ends of int exactly; 3e9 gives 2147483647, and the
  // infinities stop here too.
  if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(t);
}

}  // namespace rw::game
