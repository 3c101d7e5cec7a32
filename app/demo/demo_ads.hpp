#pragma once

#include <atomic>
#include <memory>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/services/ad_mediation.hpp"
#include "platform/tasks/task.hpp"

namespace rw {

// Tries the ad service out without the game: starts it, shows the banner strip and then
// full-screen ads one after another, an interstitial and a rewarded one in turn, each
// `_pause` seconds after the last was closed. Writes a line when each opens, grants its
// reward and closes.
class DemoAds : public ComponentOf<DemoAds> {
 public:
  static constexpr std::string_view kTypeName = "DemoAds";

  DemoAds() = default;
  // The subscription belongs to the original; a copy makes its own.
  DemoAds(const DemoAds& other)
      : ComponentOf<DemoAds>(other), _banner(other._banner), _pause(other._pause) {}

  void VisitFields(FieldVisitor& v) override {
    v.Field("_banner", _banner);
    v.Field("_pause", _pause);
  }

  void Start() override;
  void OnDestroy() override;

 private:
  // Written on the service's callback thread, read by the demo's task.
  struct Counts {
    std::atomic<int> closed{0};
    std::atomic<int> rewards{0};
  };

  Task<> Run();
  Task<> ShowOne(AdFormat format);

  bool _banner = true;
  float _pause = 1;

  AdMediation* ads_ = nullptr;  // the scene's service; it outlives the scene's objects
  AdSubscriberId subscriber_ = 0;
  std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

}  // namespace rw
