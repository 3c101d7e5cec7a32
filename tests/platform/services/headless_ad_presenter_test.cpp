/*
 * Drives the ad presenter by hand through Update, which takes the current time and not a step, and
 * records the order in which its callbacks run.
 */
#include <gtest/gtest.h>

#include "platform/services/ad_presenter.hpp"

namespace rw {
namespace {

TEST(HeadlessAdPresenter, CountdownRunsOnGameTimeThenClosesByItself) {
  HeadlessAdPresenter presenter;
  std::vector<std::string> seen;
  presenter.Update(10);
  presenter.ShowFullscreen(
      {FullscreenAdKind::Rewarded, "Net", 2},
      {[&] { seen.push_back("countdown"); }, {}, [&] { seen.push_back("closed"); }});
  // Shown at 10 with a countdown of 2, the ad ends at 12, so 1 is left here.
  presenter.Update(11);
  EXPECT_NEAR(presenter.CountdownLeft(), 1, 1e-9);
  EXPECT_TRUE(seen.empty());
  presenter.Update(12);
  EXPECT_EQ(seen, (std::vector<std::string>{"countdown", "closed"}));
  EXPECT_FALSE(presenter.IsShowingFullscreen());
}

TEST(HeadlessAdPresenter, ProgrammaticCloseBeforeTheCountdownEnds) {
  HeadlessAdPresenter presenter(/*closeWhenCountdownEnds=*/false);
  std::vector<std::string> seen;
  presenter.ShowFullscreen({FullscreenAdKind::Interstitial, "Net", 1},
                           {[&] { seen.push_back("countdown"); },
                            [&] { seen.push_back("clicked"); }, [&] { seen.push_back("closed"); }});
  presenter.ClickFullscreen();
  presenter.CloseFullscreen();
  presenter.CloseFullscreen();  // already closed: nothing
  // Time 5 is past the countdown of 1, but the ad is already closed, so its countdown callback
  // must stay silent.
  presenter.Update(5);
  EXPECT_EQ(seen, (std::vector<std::string>{"clicked", "closed"}));
}

}  // namespace
}  // namespace rw
