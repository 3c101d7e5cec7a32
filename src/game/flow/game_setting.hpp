/*
 * Holds a debug switch, exposed by name through VisitFields, that GameManager's timer loop reads
 * on each pass to decide whether to show the ad timer.
 */
#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

// Debug switches of the main scene.
class GameSetting : public ComponentOf<GameSetting> {
 public:
  static constexpr std::string_view kTypeName = "GameSetting";
  void VisitFields(FieldVisitor& v) override {
    v.Field("_isDebugDispIntAdsTimer", _isDebugDispIntAdsTimer);
  }
  bool IsDebugDispIntAdsTimer() const { return _isDebugDispIntAdsTimer; }

 private:
  bool _isDebugDispIntAdsTimer = false;
};

}  // namespace rw::game
