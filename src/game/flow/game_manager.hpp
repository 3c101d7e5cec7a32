#pragma once

#include "game/flow/game_status.hpp"
#include "platform/scene/component.hpp"

namespace rw::game {

// The one top-level component of the main scene. It owns the screen state that every stage
// reads and writes; the flow between title, list and play builds on it.
class GameManager : public ComponentOf<GameManager> {
 public:
  static constexpr std::string_view kTypeName = "GameManager";

  GameStatus GetGameStatus() const { return gameStatus_; }
  void SetGameStatus(GameStatus status) { gameStatus_ = status; }

 private:
  GameStatus gameStatus_ = GameStatus::None;
};

}  // namespace rw::game
