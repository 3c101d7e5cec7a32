// Every parameterised test shows a readable parameter in the test listing (and so in ctest's
// names): a case that gtest can only print as a dump of bytes needs rw::test::NamedCase.
#include <gtest/gtest.h>

#include <string>

namespace rw {
namespace {

TEST(TestNames, ParametersPrintAsReadableNames) {
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& info = *suite.GetTestInfo(t);
      const char* param = info.value_param();
      if (!param) continue;
      EXPECT_EQ(std::string(param).find("-byte object <"), std::string::npos)
          << suite.name() << "." << info.name() << " prints its parameter as " << param;
      EXPECT_EQ(std::string(info.name()).find("-byte object"), std::string::npos)
          << suite.name() << "." << info.name() << " has no case name";
    }
  }
}

}  // namespace
}  // namespace rw
