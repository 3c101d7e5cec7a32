/*
 * Reads JSON text into a record of optional fields: FromJson hands the record a reader, and the
 * record names each field it wants. A field missing from the text or of the wrong type stays
 * empty.
 */
#include "platform/json/json_reader.hpp"

#include <gtest/gtest.h>

namespace rw {
namespace {

struct Record {
  std::optional<bool> flag;
  std::optional<int64_t> big;
  std::optional<double> ratio;
  std::optional<std::string> name;
  std::optional<std::vector<int32_t>> list;
  void ReadJson(JsonReader& r) {
    r.Field("flag", flag);
    r.Field("big", big);
    r.Field("ratio", ratio);
    r.Field("name", name);
    r.Field("list", list);
  }
};

TEST(JsonReader, FillsFieldsByNameAndReportsTheFirstWrongType) {
  Record r;
  std::string error;
  // The key "extra" matches no field and is passed over, and 3000000000 is past the 32-bit maximum
  // of 2147483647, so it has to land in the 64-bit field.
  ASSERT_TRUE(
      FromJson(R"({"flag":true,"big":3000000000,"ratio":2,"name":"x","extra":[1]})", r, error));
  EXPECT_EQ(r.flag, true);
  EXPECT_EQ(r.big, 3000000000LL);
  EXPECT_EQ(r.ratio, 2.0);
  EXPECT_EQ(r.name, "x");
  EXPECT_FALSE(r.list);

  Record bad;
  EXPECT_FALSE(FromJson(R"({"flag":1,"name":"y","list":[1]})", bad, error));
  EXPECT_EQ(error, "\"flag\" must be true or false");
  EXPECT_FALSE(bad.flag);
  EXPECT_EQ(bad.name, "y");  // the other fields are still read
  EXPECT_FALSE(FromJson("[]", bad, error));
  EXPECT_EQ(error, "the text is not a JSON object");
}

}  // namespace
}  // namespace rw
