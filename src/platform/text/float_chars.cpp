/*
 * Converts floats to and from text, through the standard library where it has the floating-point
 * overloads and through the portable code in detail elsewhere. Writing sets the sign aside, finds
 * the shortest decimal that reads back as the same float, lays it out in fixed and scientific form
 * and copies the shorter one. Reading scans the range by hand to find where the number ends, then
 * gives just that piece to strtof or strtod.
 */
#include "platform/text/float_chars.hpp"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <version>

namespace rw {
namespace detail {
namespace {

// All or nothing: text that does not fit leaves the buffer untouched. No terminating zero is
// added, so the returned pointer is the only mark of the end.
std::to_chars_result Copy(char* first, char* last, std::string_view text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// A decimal with `digits` significant digits (no trailing zeros): digits[0].digits[1..] x 10^exp.
struct Decimal {
  std::string digits;
  int exp = 0;
};

// Takes mantissa x 10^exp, where exp belongs to the last digit, and moves it to the first. The
// shift uses the digit count before zeros are dropped: 1250 with -2 gives digits 125 and exp 1,
// which is 1.25 x 10^1.
Decimal Parts(uint64_t mantissa, int exp) {
  std::string digits = std::to_string(mantissa);
  // 10^p after rounding up carries into one more digit.
  exp += static_cast<int>(digits.size()) - 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exp};
}

bool ReadsBack(const Decimal& d, float value) {
  const std::string text =
      d.digits + "e" + std::to_string(d.exp - static_cast<int>(d.digits.size()) + 1);
  return std::strtof(text.c_str(), nullptr) == value;
}

// Works in long double because candidates that read back as `value` would all be at distance zero
// in float.
long double Distance(const Decimal& d, float value) {
  const std::string text =
      d.digits + "e" + std::to_string(d.exp - static_cast<int>(d.digits.size()) + 1);
  return std::fabs(std::strtold(text.c_str(), nullptr) - static_cast<long double>(value));
}

// The fewest significant digits that read back as `value` (positive, finite, not zero), and of
// those the nearest to it. printf's correctly rounded form is the nearest; at the low edge of a
// binade, where the gap below is half the gap above, a neighbour of it may read back instead.
Decimal Shortest(float value) {
  char buf[48];
  for (int p = 1; p <= 9; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(value));
    const char* e = std::strchr(buf, 'e');
    uint64_t mantissa = 0;
    // Skips the point, so with p = 3 the text 1.25e+01 gives mantissa 125 and, below, exp 1 - 2 =
    // -1.
    for (const char* c = buf; c < e; ++c)
      if (*c >= '0' && *c <= '9') mantissa = mantissa * 10 + static_cast<uint64_t>(*c - '0');
    const int exp = std::atoi(e + 1) - (p - 1);
    const Decimal nearest = Parts(mantissa, exp);
    if (ReadsBack(nearest, value)) return nearest;
    Decimal best;
    bool found = false;
    // One step either way in the last digit, tried before allowing another digit. Going up from 9
    // gives 10, which Parts turns into 1 with a higher exponent; going down from 1 gives zero,
    // which is skipped.
    for (const uint64_t m : {mantissa - 1, mantissa + 1}) {
      if (m == 0) continue;
      const Decimal candidate = Parts(m, exp);
      if (!ReadsBack(candidate, value)) continue;
      if (!found || Distance(candidate, value) < Distance(best, value)) best = candidate;
      found = true;
    }
    if (found) return best;
  }
  // Nine digits always read back; not reached.
  std::snprintf(buf, sizeof buf, "%.8e", static_cast<double>(value));
  return Parts(std::strtoull(buf, nullptr, 10), 0);
}

// An error leaves value unwritten. With no number the returned pointer is first; out of range, it
// is the end of the number, so a caller can step over it.
template <class Number>
std::from_chars_result FromChars(const char* first, const char* last, Number& value) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  // Setting bit 0x20 lowers an ASCII letter, so case is ignored as long as word is given in lower
  // case.
  auto startsWith = [&](const char* at, std::string_view word) {
    if (static_cast<size_t>(last - at) < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if ((at[i] | 0x20) != word[i]) return false;
    return true;
  };
  if (startsWith(p, "inf")) {
    p += startsWith(p, "infinity") ? 8 : 3;
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {p, std::errc()};
  }
  if (startsWith(p, "nan")) {
    p += 3;
    if (p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q < last && *q == ')') p = q + 1;
    }
    value = negative ? -std::nan("") : std::nan("");
    return {p, std::errc()};
  }
  bool anyDigit = false, nonZero = false;
  auto digits = [&] {
    while (p < last && *p >= '0' && *p <= '9') {
      anyDigit = true;
      nonZero = nonZero || *p != '0';
      ++p;
    }
  };
  digits();
  if (p < last && *p == '.') {
    ++p;
    digits();
  }
  if (!anyDigit) return {first, std::errc::invalid_argument};
  // An exponent counts only with at least one digit: 2e+ reads as 2 and ends at the e.
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && *q >= '0' && *q <= '9') {
      while (q < last && *q >= '0' && *q <= '9') ++q;
      p = q;
    }
  }
  // strtof and strtod need a terminated string, which the range need not be. The scan also keeps
  // out forms they would accept, such as hex: 0x10 stops at the x and reads as 0.
  const std::string text(first, p);
  Number parsed;
  if constexpr (sizeof(Number) == sizeof(float))
    parsed = std::strtof(text.c_str(), nullptr);
  else
    parsed = std::strtod(text.c_str(), nullptr);
  // A zero result is an underflow only if a digit before the exponent was not 0: 1e-60 fails as a
  // float, while 0e5 is a plain zero.
  if (std::isinf(parsed) || (parsed == 0 && nonZero)) return {p, std::errc::result_out_of_range};
  value = parsed;
  return {p, std::errc()};
}

}  // namespace

std::to_chars_result PortableToChars(char* first, char* last, float value) {
  // signbit also sees the minus of a negative zero, which a test for value < 0 would miss.
  const std::string_view sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return Copy(first, last, std::string(sign) + "nan");
  if (std::isinf(value)) return Copy(first, last, std::string(sign) + "inf");
  if (value == 0) return Copy(first, last, std::string(sign) + "0");
  const Decimal d = Shortest(std::fabs(value));
  const int n = static_cast<int>(d.digits.size());

  std::string scientific = d.digits.substr(0, 1);
  if (n > 1) scientific += "." + d.digits.substr(1);
  const int absExp = std::abs(d.exp);
  scientific += d.exp < 0 ? "e-" : "e+";
  if (absExp < 10) scientific += "0";
  scientific += std::to_string(absExp);

  std::string fixed;
  if (d.exp >= n - 1) {
    // An integer: its exact digits, as printf's %.0f writes them.
    char buf[64];
    // 1073741824 has the shortest digits 10737418 with exp 9; padding those with zeros would write
    // 1073741800 instead.
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::fabs(value)));
    fixed = buf;
  } else if (d.exp >= 0) {
    fixed = d.digits.substr(0, static_cast<size_t>(d.exp) + 1) + "." +
            d.digits.substr(static_cast<size_t>(d.exp) + 1);
  } else {
    // Digits 15 with exp -2 get one zero after the point: 0.015.
    fixed = "0." + std::string(static_cast<size_t>(-d.exp - 1), '0') + d.digits;
  }
  // A tie goes to fixed: 10000 and 1e+04 are equally long, so 10000 is written, while 100000
  // becomes 1e+05.
  return Copy(first, last,
              std::string(sign) + (fixed.size() <= scientific.size() ? fixed : scientific));
}

std::from_chars_result PortableFromChars(const char* first, const char* last, float& value) {
  return FromChars(first, last, value);
}

std::from_chars_result PortableFromChars(const char* first, const char* last, double& value) {
  return FromChars(first, last, value);
}

}  // namespace detail

#if defined(__cpp_lib_to_chars)
std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return detail::PortableToChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return detail::PortableFromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return detail::PortableFromChars(first, last, value);
}
#endif

}  // namespace rw
