// The screens' layout as authored in the main scene and its stages, where a slip shows only
// while something pulses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/flow/stage_manager.hpp"
#include "game/ui/fail_ui_controller.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "game/ui/sprite_ui_button.hpp"
#include "game/ui/success_ui_controller.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "support/game_fixture.hpp"

namespace rw::game {
namespace {

using test::GameFixture;

Vec2 Centre(const SceneObject& o, const Screen& screen) {
  const UiRect r = o.GetComponent<RectTransform>()->ScreenRect(screen);
  return r.min + r.size * 0.5f;
}

// The settings frame (art/panel_frame.svg, 480x400) has its paper from 10 and a caption band
// from 34 to 144: the logo above stays whole, the header row sits centred in the band and the
// switches below it, one row under the other.
TEST(ScreenLayout, TheSettingsPanelLeavesTheLogoWholeAndKeepsItsRowsApart) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  auto rect = [&](const char* path) {
    return f.scene->Find(path)->GetComponent<RectTransform>()->ScreenRect(f.screen);
  };
  const std::string frameAt = "Interface/Settings/SettingsPanel/SettingsFrame";
  const UiRect frame = rect(frameAt.c_str());
  const float unit = frame.size.y / 400;
  const UiRect logo = rect("Interface/Title/TitleLogo");
  EXPECT_GE(frame.min.y + 10 * unit, logo.min.y + logo.size.y - 0.5f);
  const float bandMiddle = frame.min.y + 89 * unit;
  const float bandBottom = frame.min.y + 144 * unit;
  for (const char* header : {"SettingsTitle", "SettingsBack"})
    EXPECT_NEAR(rect((frameAt + "/" + header).c_str()).Centre().y, bandMiddle, 3) << header;
  float above = bandBottom;
  for (const char* row : {"SoundSwitch", "VibrationSwitch", "AboutButton"}) {
    const UiRect r = rect((frameAt + "/" + row).c_str());
    EXPECT_GE(r.min.y, above + 4) << row;
    above = r.min.y + r.size.y;
  }
  EXPECT_LE(above, frame.min.y + 382 * unit) << "the last row leaves the paper";
}

// The HUD's video marks sit over their buttons' top-right corners: the hint's must not reach
// into the skip button beside it, nor the skip's out of the screen.
TEST(ScreenLayout, TheHudsVideoMarksKeepOffTheNextButtonAndInsideTheScreen) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  auto rect = [&](const char* path) {
    return f.scene->Find(path)->GetComponent<RectTransform>()->ScreenRect(f.screen);
  };
  const UiRect hintMark = rect("Interface/HUD/HintButton/HintMark");
  const UiRect skip = rect("Interface/HUD/SkipButton");
  const UiRect skipMark = rect("Interface/HUD/SkipButton/SkipMark");
  EXPECT_LE(hintMark.min.x + hintMark.size.x, skip.min.x);
  EXPECT_LE(skipMark.min.x + skipMark.size.x, 540);
  // The level caption beside them keeps clear of the hint button.
  const UiRect caption = rect("Interface/HUD/LevelText");
  EXPECT_LE(caption.min.x + caption.size.x, rect("Interface/HUD/HintButton").min.x);
}

TEST(ScreenLayout, TheStartButtonSwellsAboutItsCircle) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  SceneObject& button = *f.scene->Find("Interface/Title/StartButton");
  const SceneObject& circle = *f.scene->Find("Interface/Title/StartCircle");
  for (const float scale : {1.0f, 1.2f}) {
    button.SetLocalScale({scale, scale, 1});
    const Vec2 offset = Centre(button, f.screen) - Centre(circle, f.screen);
    EXPECT_LT(offset.Length(), 0.5f)
        << "at scale " << scale << ": " << offset.x << ", " << offset.y;
  }
}

// The panel's board art has a 15/480 border (art/panel_frame.svg): a pulsing button must stay
// inside it at the pulse's full 1.5.
void ExpectPulsesInsideTheBoard(const ObjectRef& frame, const SpriteUIButton& button,
                                const std::string& where) {
  const SpriteRenderer* board = nullptr;
  for (const ObjectRef& child : frame->Children())
    if (auto* sprite = child->GetComponent<SpriteRenderer>();
        sprite && !child->GetComponent<SpriteUIButton>() &&
        sprite->GetSprite().image.find("panel_frame") != std::string::npos)
      board = sprite;
  ASSERT_TRUE(board) << where;
  const Vec2 inner = board->Size() * 0.5f - Vec2{1, 1} * (board->Size().x * 15 / 480);
  const Vec2 centre = (button.Object().Position() - board->Object().Position()).XY();
  auto expectInside = [&](const SceneObject& part, Vec2 at) {
    const Vec2 half = part.GetComponent<SpriteRenderer>()->Size() * (1.5f / 2);
    EXPECT_LE(std::abs(at.x) + half.x, inner.x) << where << " " << part.Name();
    EXPECT_LE(std::abs(at.y) + half.y, inner.y) << where << " " << part.Name();
  };
  expectInside(button.Object(), centre);
  // What the button carries grows with it.
  for (const ObjectRef& child : button.Object().Children())
    if (child->GetComponent<SpriteRenderer>())
      expectInside(*child, centre + child->LocalPosition().XY() * 1.5f);
}

TEST(ScreenLayout, EveryStagesPanelsFitTheirPulseAndTheSkipShowsTheVideoMark) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  const InGameUIView& hud = *f.scene->Find("Interface/HUD")->GetComponent<InGameUIView>();
  const std::string videoMark = hud._skipMovieImage->GetSprite().image;
  ASSERT_FALSE(videoMark.empty());
  ASSERT_FALSE(f.game->_stages.empty());
  for (const ObjectRef& stage : f.game->_stages) {
    const StageManager& manager = *stage->GetComponent<StageManager>();
    const SuccessUIController& success = *manager._successUIController;
    const FailUIController& fail = *manager._failUIController;
    for (const SpriteUIButton* button : {success._replayButton.Get(), success._dispListButton.Get(),
                                         success._nextStageButton.Get(), fail._replayButton.Get(),
                                         fail._dispListButton.Get(), fail._skipButton.Get()})
      if (button->_isZoomInOut)
        ExpectPulsesInsideTheBoard(
            button->Kind() == ButtonKind::Next ? success._frame : fail._frame, *button,
            stage->Name() + "/" + button->Object().Name());

    // The fail panel's skip plays a rewarded ad too, so it wears the HUD skip's mark.
    bool marked = false;
    for (const ObjectRef& child : fail._skipButton->Object().Children())
      if (const auto* sprite = child->GetComponent<SpriteRenderer>())
        marked = marked || sprite->GetSprite().image == videoMark;
    EXPECT_TRUE(marked) << stage->Name();
  }
}

}  // namespace
}  // namespace rw::game
