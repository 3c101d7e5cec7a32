#pragma once

// Shared by the fuzz targets: quiet logs, so millions of refused inputs do not flood the
// terminal (a crash still reports through the sanitizer).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log/log.hpp"

namespace rw::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void Quiet() {
  log::SetTerminal(false);
}

}  // namespace rw::fuzz
