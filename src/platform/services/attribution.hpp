#pragma once

#include <string_view>

namespace rw {

// The install-attribution service. Main thread.
class Attribution {
 public:
  virtual ~Attribution() = default;
  // Connects the service's instance for `sdkKey`.
  virtual void Connect(std::string_view sdkKey) = 0;
};

}  // namespace rw
