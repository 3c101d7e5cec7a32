#pragma once

#include <array>
#include <string_view>

namespace rw::game {

// What a result panel's button means; the panel dispatches on it.
enum class ButtonKind { None = 0, Replay = 1, List = 2, Next = 3, Skip = 4 };

inline constexpr std::array<std::string_view, 5> kButtonKindNames = {"None", "Replay", "List",
                                                                     "Next", "Skip"};

// What a sprite button hands its pushes to.
class IUIButtonPush {
 public:
  virtual void Push2dButton(ButtonKind kind) = 0;

 protected:
  ~IUIButtonPush() = default;
};

}  // namespace rw::game
