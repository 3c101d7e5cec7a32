#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rw::game {

// A stored text that is not what the cipher writes: a group above 255, a non-digit, or a
// decoded text that is not a number.
class DecryptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Repeating-key XOR over the UTF-8 bytes of a text, each output byte written as three decimal
// digits ("007", "255"), so stored names and values are unreadable at a glance. The key
// restarts at its first byte for every text. No value (nullopt) enciphers like the empty text.
class Encrypter {
 public:
  // Throws std::invalid_argument for an empty key: there would be nothing to mix in.
  explicit Encrypter(std::string_view key);

  std::string Encipher(std::optional<std::string_view> value) const;
  // Digits in groups of three back to text; one or two digits left over are ignored, and
  // bytes that are not UTF-8 become U+FFFD. Throws DecryptError for a bad group.
  std::string Decrypt(std::optional<std::string_view> value) const;
  int DecryptInt(std::optional<std::string_view> value) const;
  float DecryptFloat(std::optional<std::string_view> value) const;

  static std::vector<uint8_t> String2Bytes(std::string_view value);
  static std::string Bytes2String(std::span<const uint8_t> value);

 private:
  std::vector<uint8_t> _key;
};

}  // namespace rw::game
