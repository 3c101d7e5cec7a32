#pragma once

namespace rw::game {

// The screen state of the whole game.
enum class GameStatus {
  None = 0,
  Title = 1,
  StageSelect = 2,
  WaitInGame = 3,
  PlayInGame = 4,
  ResultSuccess = 5,
  ResultFail = 6
};

}  // namespace rw::game
