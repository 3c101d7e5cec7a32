#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include "support/named_case.hpp"

namespace rw::test {

// A case of a parameterised test. Deriving from it gives the case a name that both names the
// test (with CaseName) and is what the test's listing prints for its parameter, instead of a
// dump of the struct's bytes. Cases stay aggregates: `MyCase{"Name", ...}`.
struct NamedCase {
  const char* name;
};

template <std::derived_from<NamedCase> T>
std::ostream& operator<<(std::ostream& os, const T& c) {
  return os << c.name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <std::derived_from<NamedCase> T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return info.param.name;
  }
};

}  // namespace rw::test
