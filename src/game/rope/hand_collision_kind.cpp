/*
 * Writes side flags as text, by name in ToString and as binary digits in Base2Text; HandMark2 uses
 * both in its log lines.
 */
#include "game/rope/hand_collision_kind.hpp"

namespace rw::game {

std::string ToString(HandCollisionKind kind) {
  const int32_t bits = static_cast<int32_t>(kind);
  if (bits == 0) return "None";
  // A complement such as ~Up is -2, has bits beyond the four sides and prints as "-2".
  if (bits & ~0xF) return std::to_string(bits);
  static constexpr const char* kNames[] = {"Up", "Bottom", "Left", "Right"};
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (!(bits & (1 << i))) continue;
    if (!text.empty()) text += ", ";
    text += kNames[i];
  }
  return text;
}

std::string Base2Text(int32_t value) {
  // Unsigned, so that the right shift brings in zeros and the loop ends for negative values too;
  // 10 gives "1010".
  uint32_t bits = static_cast<uint32_t>(value);
  if (bits == 0) return "0";
  std::string digits;
  while (bits) {
    digits.insert(digits.begin(), static_cast<char>('0' + (bits & 1u)));
    bits >>= 1;
  }
  return digits;
}

}  // namespace rw::game
