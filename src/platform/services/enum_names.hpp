/*
 * Translates between enum values and names by scanning one table in order, so the first match
 * wins.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace rw {

// The printed names of an enumeration, both ways.
template <class E, size_t N>
struct EnumNames {
  std::array<std::pair<E, std::string_view>, N> entries;

  std::string_view Name(E value) const {
    for (auto& [e, name] : entries)
      if (e == value) return name;
    // The table needs at least one entry, as back() needs an element.
    return entries.back().second;
  }
  std::optional<E> Find(std::string_view name) const {
    for (auto& [e, n] : entries)
      if (n == name) return e;
    return std::nullopt;
  }
};

}  // namespace rw
