/*
 * Holds ParseJson to its refusals and to the limits at which they begin. Each text goes in with an
 * output value and an error string; a refusal returns false, and the table of refusals also
 * requires the exact reason and a null output. Limits are tried from both sides: 256 levels pass
 * and 300 fail, and 200 elements pass under a limit of 200 but fail under 199.
 */
#include "platform/json/json_document.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rw {
namespace {

// The count must not be negative, as the cast would turn it into a huge length. Nested(2) gives
// "[[]]".
std::string Nested(int levels) {
  return std::string(static_cast<size_t>(levels), '[') +
         std::string(static_cast<size_t>(levels), ']');
}

struct Refused {
  const char* name;
  std::string text;
  std::string error;
};

TEST(ParseJson, RefusesWhatNoReaderShouldSeeWithAReason) {
  const Refused cases[] = {
      {"overflowing exponent", R"({"a": [1, 1e400]})",
       "the number 1e400 is beyond the range of a double"},
      {"overflowing negative", R"({"a": -1e400})",
       "the number -1e400 is beyond the range of a double"},
      {"overflowing digits", "{\"a\": 1" + std::string(400, '0') + "}",
       "the number 1" + std::string(400, '0') + " is beyond the range of a double"},
      {"key twice at the top", R"({"a": 1, "a": 2})",
       "the key \"a\" appears twice in the top object"},
      {"key twice further down", R"({"list": [0, {"b": {"c": 1, "c": 1}}]})",
       "the key \"c\" appears twice in 'list[1].b'"},
      {"too deep", Nested(300),
       "nesting deeper than 256 levels at '" +
           [] {
             // The array that breaks the limit is the 257th, and each of the 256 around it adds
             // one "[0]" to its path.
             std::string path;
             for (int i = 0; i < 256; ++i) path += "[0]";
             return path;
           }() +
           "'"},
      {"syntax", "{\n  \"a\": tru\n}",
       "syntax error at line 2, column 11: syntax error while parsing value - invalid literal; "
       "last "
       "read: '\"a\": tru<U+000A>'"},
  };
  for (const Refused& c : cases) {
    // Starts as a number, so the null check below proves that ParseJson cleared it.
    nlohmann::json out = 5;
    std::string error;
    EXPECT_FALSE(ParseJson(c.text, out, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_TRUE(out.is_null()) << c.name;
  }
}

// A long list of objects is where a parser that looks back through the list at each closing
// brace loses its time; the limit on elements is what keeps such a file from stalling a load.
TEST(ParseJson, RefusesALongerListOrObjectThanItsLimit) {
  std::string list = "{\"a\": [";
  for (int i = 0; i < 200; ++i) list += i ? ",{}" : "{}";
  list += "]}";
  std::string object = "{\"a\": [0, {";
  for (int i = 0; i < 200; ++i) object += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": {}";
  object += "}]}";
  nlohmann::json out;
  std::string error;
  // The limit applies to one container, not to the whole document: the second text holds 1 + 2 +
  // 200 elements over its three levels and still passes at 200.
  const JsonParseOptions limit{.maxElements = 200};
  ASSERT_TRUE(ParseJson(list, out, error, limit)) << error;
  EXPECT_EQ(out["a"].size(), 200u);
  EXPECT_TRUE(ParseJson(object, out, error, limit)) << error;
  EXPECT_FALSE(ParseJson(list, out, error, {.maxElements = 199}));
  EXPECT_EQ(error, "more than 199 elements in 'a'");
  EXPECT_FALSE(ParseJson(object, out, error, {.maxElements = 199}));
  EXPECT_EQ(error, "more than 199 elements in 'a[1]'");
}

TEST(ParseJson, AcceptsTheLimitsThemselves) {
  nlohmann::json out;
  std::string error;
  ASSERT_TRUE(ParseJson(Nested(256), out, error)) << error;
  // The same key in sibling objects is no repeat; huge but finite numbers stay numbers.
  ASSERT_TRUE(ParseJson(R"({"a": {"k": 1}, "b": {"k": 1.7e308}, "k": [{"k": 0}]})", out, error))
      << error;
  EXPECT_DOUBLE_EQ(out["b"]["k"].get<double>(), 1.7e308);
  // A comment is refused unless the options allow it.
  EXPECT_FALSE(ParseJson("{} // note", out, error));
  EXPECT_TRUE(ParseJson("{} // note", out, error, {.comments = true})) << error;
}

}  // namespace
}  // namespace rw
