/*
 * Turns text into strings of decimal digits by XOR with a repeating key, and back again. Encipher
 * and Decrypt mirror each other: both count key positions from the start of the text, so byte i
 * meets the same key byte both ways. Decrypt passes its bytes through Bytes2String, which replaces
 * broken UTF-8 with the help of SequenceLength, and the number readers hand that text to
 * ParseNumber. The key is fixed at construction and the methods only read it.
 */
#include "game/persistence/encrypter.hpp"

#include <charconv>
#include <type_traits>

#include "platform/text/float_chars.hpp"

namespace rw::game {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence that starts at `at`, or of its longest valid
// beginning (at least 1) when it is broken, so each broken piece becomes one U+FFFD.
size_t SequenceLength(std::span<const uint8_t> bytes, size_t at, bool& wellFormed) {
  const uint8_t lead = bytes[at];
  wellFormed = true;
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only begin overlong forms; like a stray continuation
  // byte, they fall to the last branch as one broken byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    wellFormed = false;
    return 1;
  }
  // k counts the bytes accepted so far, so a break returns only the valid beginning: E2 82 41
  // gives 2, and 41 is then read as a character of its own.
  for (size_t k = 1; k < length; ++k) {
    const uint8_t lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
    if (at + k >= bytes.size() || bytes[at + k] < lo || bytes[at + k] > hi) {
      wellFormed = false;
      return k;
    }
  }
  return length;
}

template <class Number>
Number ParseNumber(const std::string& text, const char* what) {
  Number n{};
  const char* end = text.data() + text.size();
  std::from_chars_result parsed;
  if constexpr (std::is_floating_point_v<Number>)
    parsed = FloatFromChars(text.data(), end, n);
  else
    parsed = std::from_chars(text.data(), end, n);
  const auto [ptr, ec] = parsed;
  // from_chars stops at the first character it cannot use, so ptr has to reach the end: "12a" is
  // rejected instead of being read as 12.
  if (ec != std::errc() || ptr != end || text.empty())
    throw DecryptError(std::string("the text is not ") + what);
  return n;
}

}  // namespace

Encrypter::Encrypter(std::string_view key) : _key(String2Bytes(key)) {
  if (_key.empty()) throw std::invalid_argument("Encrypter needs a key of at least one byte");
}

std::string Encrypter::Encipher(std::optional<std::string_view> value) const {
  if (!value || value->empty()) return {};
  const std::vector<uint8_t> bytes = String2Bytes(*value);
  std::string out;
  out.reserve(bytes.size() * 3);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // 'A' (65) under a key byte of 3 becomes 66 and is written "066". The fixed width lets Decrypt
    // split the digits without separators.
    const int c = bytes[i] ^ _key[i % _key.size()];
    out += static_cast<char>('0' + c / 100);
    out += static_cast<char>('0' + c / 10 % 10);
    out += static_cast<char>('0' + c % 10);
  }
  return out;
}

std::string Encrypter::Decrypt(std::optional<std::string_view> value) const {
  if (!value || value->empty()) return {};
  const size_t n = value->size() / 3;
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) {
    int c = 0;
    for (size_t k = 0; k < 3; ++k) {
      const char d = (*value)[3 * i + k];
      if (d < '0' || d > '9') throw DecryptError("a group holds a character that is not a digit");
      c = c * 10 + (d - '0');
    }
    // Three digits can reach 999, so the check has to come before the cast, which would turn 256
    // into 0.
    if (c > 255) throw DecryptError("a group of digits is above 255");
    bytes[i] = static_cast<uint8_t>(c ^ _key[i % _key.size()]);
  }
  return Bytes2String(bytes);
}

// An absent or empty value decrypts to the empty text, which is not a number, so this throws
// DecryptError rather than giving 0.
int Encrypter::DecryptInt(std::optional<std::string_view> value) const {
  return ParseNumber<int>(Decrypt(value), "an integer");
}

float Encrypter::DecryptFloat(std::optional<std::string_view> value) const {
  return ParseNumber<float>(Decrypt(value), "a number");
}

std::vector<uint8_t> Encrypter::String2Bytes(std::string_view value) {
  return std::vector<uint8_t>(value.begin(), value.end());
}

std::string Encrypter::Bytes2String(std::span<const uint8_t> value) {
  std::string out;
  out.reserve(value.size());
  for (size_t at = 0; at < value.size();) {
    bool wellFormed;
    const size_t length = SequenceLength(value, at, wellFormed);
    if (wellFormed)
      out.append(reinterpret_cast<const char*>(value.data() + at), length);
    else
      out += kReplacement;
    // The length is at least 1 even for a broken piece, so the loop moves forward on each pass.
    at += length;
  }
  return out;
}

}  // namespace rw::game
