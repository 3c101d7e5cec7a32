/*
 * Names the screens the game moves between; GameManager holds the current value, and StageManager
 * reads and sets it through GameManager. GameStatusName gives a value's text, and a number outside
 * the enum falls through the switch to "None".
 */
#pragma once

#include <string_view>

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

constexpr std::string_view GameStatusName(GameStatus status) {
  switch (status) {
    case GameStatus::None:
      return "None";
    case GameStatus::Title:
      return "Title";
    case GameStatus::StageSelect:
      return "StageSelect";
    case GameStatus::WaitInGame:
      return "WaitInGame";
    case GameStatus::PlayInGame:
      return "PlayInGame";
    case GameStatus::ResultSuccess:
      return "ResultSuccess";
    case GameStatus::ResultFail:
      return "ResultFail";
  }
  return "None";
}

}  // namespace rw::game
