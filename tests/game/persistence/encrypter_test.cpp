/*
 * Pins down the format of enciphered text, which is XOR with a repeating key written as three
 * decimal digits per byte, and the strict reading of it back. Digits are spelled out where the
 * format itself matters, and round trips cover the rest. Digit groups above 255 and texts that are
 * not numbers must throw DecryptError, while decrypted bytes that are not UTF-8 are replaced and
 * do not throw.
 */
#include "game/persistence/encrypter.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace rw::game {
namespace {

TEST(Encrypter, WritesEachByteAsThreeDigitsWithTheKeyRestartingPerText) {
  struct Case {
    const char* key;
    const char* text;
    const char* enciphered;
  };
  const Case cases[] = {
      {"a", "a", "000"},          {"a", "f", "007"},  // 'f' ^ 'a' = 7
      {"k", "4", "095"},                              // 0x34 ^ 0x6b
      {"\xC3\xBF", "<", "255"},                       // key "ÿ" is two bytes; 0x3c ^ 0xc3 = 255
      {"ab", "aaa", "000003000"},                     // key repeats
  };
  for (const Case& c : cases) {
    Encrypter e(c.key);
    EXPECT_EQ(e.Encipher(c.text), c.enciphered) << c.text;
    EXPECT_EQ(e.Decrypt(c.enciphered), c.text) << c.enciphered;
  }
  Encrypter e("ab");
  // Three bytes leave a two-byte key halfway through. If the position carried over, "ba" would
  // meet 'b' then 'a' and give "000000".
  e.Encipher("aaa");
  EXPECT_EQ(e.Encipher("ba"), "003003") << "each text starts at the key's first byte";
}

TEST(Encrypter, HasThreeDigitsPerUtf8ByteEachAByte) {
  Encrypter e("ropewrapcipher16");
  struct Case {
    std::string text;
    size_t digits;
  };
  const Case cases[] = {{"stageNo", 21}, {"\xE3\x81\x82", 9} /* あ */, {"\xF0\x9F\x98\x80", 12}};
  for (const Case& c : cases) {
    const std::string out = e.Encipher(c.text);
    ASSERT_EQ(out.size(), c.digits) << c.text;
    for (size_t i = 0; i < out.size(); i += 3) {
      const std::string group = out.substr(i, 3);
      // Must stop the test on failure, since std::stoi below throws on a group without digits.
      ASSERT_EQ(group.find_first_not_of("0123456789"), std::string::npos) << group;
      EXPECT_LE(std::stoi(group), 255) << group;
    }
    EXPECT_EQ(e.Decrypt(out), c.text);
  }
}

TEST(Encrypter, EmptyAndAbsentTextsStayEmpty) {
  Encrypter e("key");
  EXPECT_EQ(e.Encipher(""), "");
  EXPECT_EQ(e.Encipher(std::nullopt), "");
  EXPECT_EQ(e.Decrypt(""), "");
  EXPECT_EQ(e.Decrypt(std::nullopt), "");
}

TEST(Encrypter, IgnoresOneOrTwoDigitsLeftOver) {
  Encrypter e("key");
  const std::string ab = e.Encipher("ab");
  EXPECT_EQ(e.Decrypt(ab + "7"), "ab");
  EXPECT_EQ(e.Decrypt(ab + "77"), "ab");
  EXPECT_EQ(e.Decrypt("12"), "");
}

// Digits of `bytes` under the key "a", so Decrypt yields those bytes as they stand.
std::string DigitsOf(const std::vector<int>& bytes) {
  std::string out;
  for (int b : bytes) {
    char group[4];
    // XOR undoes itself: 0xE3 ^ 0x61 is 130, and Decrypt turns "130" back into 0xE3.
    std::snprintf(group, sizeof group, "%03d", b ^ 'a');
    out += group;
  }
  return out;
}

TEST(Encrypter, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::vector<int> bytes;
    std::string text;
  };
  const Case cases[] = {
      {{0xE3, 0x81, 'A'}, r + "A"},     // cut-short sequence: one replacement
      {{0xFF, 'x'}, r + "x"},           // never a lead byte
      {{0xC0, 0x80}, r + r},            // overlong NUL
      {{0xED, 0xA0, 0x80}, r + r + r},  // a surrogate
      {{0x80}, r},                      // lone continuation
      {{0xE3, 0x81, 0x82}, "\xE3\x81\x82"},
  };
  Encrypter e("a");
  for (const Case& c : cases) EXPECT_EQ(e.Decrypt(DigitsOf(c.bytes)), c.text);
}

TEST(Encrypter, RejectsGroupsThatNoByteCanMake) {
  Encrypter e("key");
  // A lenient parser such as std::stoi would take " 12", "-12" and even "1a2". In "000+01" the
  // first group is valid, so one bad group must reject the whole text.
  for (const char* bad : {"256", "999", "1a2", " 12", "-12", "000+01"})
    EXPECT_THROW(e.Decrypt(bad), DecryptError) << bad;
}

TEST(Encrypter, ParsesNumbersAndRejectsOtherTexts) {
  Encrypter e("key");
  EXPECT_EQ(e.DecryptInt(e.Encipher("-5")), -5);
  EXPECT_FLOAT_EQ(e.DecryptFloat(e.Encipher("1.5")), 1.5f);
  // These decrypt without trouble and fail only as numbers: "12 " has a trailing space and
  // 99999999999 does not fit a 32-bit int.
  for (const char* bad : {"", "abc", "12 ", "1.5", "99999999999"})
    EXPECT_THROW(e.DecryptInt(e.Encipher(bad)), DecryptError) << bad;
  EXPECT_THROW(e.DecryptFloat(e.Encipher("x1")), DecryptError);
}

TEST(Encrypter, NeedsAKey) {
  EXPECT_THROW(Encrypter(""), std::invalid_argument);
}

}  // namespace
}  // namespace rw::game
