// The portable float text path must write and read exactly what the standard library does,
// since the browser build uses it for values that the desktop build reads back.
#include "platform/text/float_chars.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rw {
namespace {

// std::to_chars, given no format or precision, writes the shortest text that reads back to the
// same float. It adds no closing zero, so the string is built from the range up to r.ptr.
std::string Library(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The error check sits here so that a failed write shows in each test that calls this. It is an
// EXPECT, so the text is still returned and compared.
std::string Portable(float v) {
  char buf[64];
  auto r = detail::PortableToChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(FloatCharsTest, WritesWhatTheLibraryWritesForEdgeValues) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // 1.4e-45 rounds to the smallest subnormal, 1.17549435e-38 is the smallest normal value and
  // 3.4028235e38 the largest finite one. A float cannot hold 16777217, which becomes 16777216.
  const std::vector<float> values = {
      0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 1.5f, 100.0f, 123456.0f, 1234567.0f, 12300000.0f, 1e7f,
      1e8f, 1.2345e9f, 1e10f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f, 1e-5f, 0.0001f, 0.001f,
      123.456f, 16777216.0f, 16777217.0f, 8388608.0f, 3.14159265f, 2.71828f, -7.25f,
      // Powers of two, where the gap below is half the gap above.
      std::ldexp(1.0f, 90), std::ldexp(1.0f, -90), std::ldexp(1.0f, 24), std::ldexp(1.0f, -1), kInf,
      -kInf, std::numeric_limits<float>::quiet_NaN()};
  // Texts are compared, not numbers, so NaN can stand in the list and 0 and -0 stay distinct.
  for (const float v : values)
    EXPECT_EQ(Portable(v), Library(v)) << "value bits " << std::bit_cast<uint32_t>(v);
}

TEST(FloatCharsTest, WritesWhatTheLibraryWritesForRandomBitPatterns) {
  // The standard fixes the sequence of mt19937 for a given seed, so a failure comes back on the
  // next run.
  std::mt19937 random(17);
  int compared = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = std::bit_cast<float>(static_cast<uint32_t>(random()));
    // NaNs fill about one bit pattern in 256, so some 390 of the 100000 are skipped.
    if (std::isnan(v)) continue;
    ASSERT_EQ(Portable(v), Library(v)) << "value bits " << std::bit_cast<uint32_t>(v);
    ++compared;
  }
  // About 99600 comparisons are expected. The bound catches a loop that skips nearly everything
  // and so passes without testing.
  EXPECT_GT(compared, 95000);
}

TEST(FloatCharsTest, EveryPowerOfTwoMatches) {
  // 2^-149 is the smallest subnormal and 2^127 the largest power of two a float holds, so each
  // result of ldexp is exact. From 2^-125 up, the gap below is half the gap above.
  for (int e = -149; e <= 127; ++e) {
    const float v = std::ldexp(1.0f, e);
    ASSERT_EQ(Portable(v), Library(v)) << "2^" << e;
  }
}

TEST(FloatCharsTest, ReportsATooSmallBuffer) {
  // "123.25" needs six characters and three are offered. Just the error code is checked, not what
  // is left in the buffer.
  char buf[3];
  EXPECT_EQ(detail::PortableToChars(buf, buf + sizeof buf, 123.25f).ec, std::errc::value_too_large);
}

template <class Number>
void ExpectSameParse(std::string_view text) {
  // Both results start from the same odd value, so a failed parse that leaves its output alone in
  // one and writes to it in the other is caught.
  Number library = -42, portable = -42;
  const auto a = std::from_chars(text.data(), text.data() + text.size(), library);
  const auto b = detail::PortableFromChars(text.data(), text.data() + text.size(), portable);
  EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
  // The end pointers are compared as offsets, which shows how much of the text each parser took.
  EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << "'" << text << "'";
  using Bits = std::conditional_t<sizeof(Number) == 4, uint32_t, uint64_t>;
  // NaNs are matched just as NaNs, since their bits may differ. Other values are compared as bits,
  // which tells -0 from 0.
  if (std::isnan(library))
    EXPECT_TRUE(std::isnan(portable)) << "'" << text << "'";
  else
    EXPECT_EQ(std::bit_cast<Bits>(library), std::bit_cast<Bits>(portable)) << "'" << text << "'";
}

TEST(FloatCharsTest, ReadsWhatTheLibraryReads) {
  // The texts include exponents without digits, where "1e+" must read as 1 and stop before the e,
  // prefixes such as "+" and a space that are not accepted, and values out of range. 1e-320 fits a
  // double as a subnormal but is too small for a float.
  const std::vector<std::string_view> texts = {"0",
                                               "-0",
                                               "1",
                                               "-1.5",
                                               "0.1",
                                               "3.14159",
                                               ".5",
                                               "5.",
                                               "1e10",
                                               "1E-3",
                                               "2.5e+2",
                                               "1e",
                                               "1e+",
                                               "1ex",
                                               "12abc",
                                               "",
                                               "-",
                                               ".",
                                               "+1",
                                               " 1",
                                               "0x10",
                                               "inf",
                                               "-INF",
                                               "infinity",
                                               "infinit",
                                               "nan",
                                               "NaN(123)",
                                               "nan(",
                                               "1e-400",
                                               "1e400",
                                               "1e-320",
                                               "0.000",
                                               "00012.50",
                                               "340282356779733661637539395458142568448",
                                               "1.17549435e-38",
                                               "7.0e-46"};
  for (const std::string_view text : texts) {
    ExpectSameParse<float>(text);
    ExpectSameParse<double>(text);
  }
}

TEST(FloatCharsTest, ReadsBackEveryTextItWrites) {
  std::mt19937 random(5);
  for (int i = 0; i < 20000; ++i) {
    const float v = std::bit_cast<float>(static_cast<uint32_t>(random()));
    // Infinities and NaNs are left out, as the check below asks for the same bits back and a NaN
    // need not keep its own.
    if (!std::isfinite(v)) continue;
    const std::string text = Portable(v);
    float back = 0;
    const auto r = detail::PortableFromChars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << text;
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << text;
  }
}

}  // namespace
}  // namespace rw
