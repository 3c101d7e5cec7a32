#pragma once

#include <cstdint>
#include <string>

namespace rw::game {

// Sides of the hand as bit flags.
enum class HandCollisionKind : int32_t { None = 0, Up = 1, Bottom = 2, Left = 4, Right = 8 };

constexpr HandCollisionKind operator|(HandCollisionKind a, HandCollisionKind b) {
  return static_cast<HandCollisionKind>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr HandCollisionKind operator&(HandCollisionKind a, HandCollisionKind b) {
  return static_cast<HandCollisionKind>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr HandCollisionKind operator~(HandCollisionKind a) {
  return static_cast<HandCollisionKind>(~static_cast<int32_t>(a));
}

// "None", a member name, or the set members joined by ", " in ascending order. Bits outside
// the four sides print as the plain number.
std::string ToString(HandCollisionKind kind);

// Base-2 digits of a 32-bit value without leading zeros; negative values give all 32 digits
// of their two's complement.
std::string Base2Text(int32_t value);
inline std::string Base2Text(HandCollisionKind kind) {
  return Base2Text(static_cast<int32_t>(kind));
}

}  // namespace rw::game
