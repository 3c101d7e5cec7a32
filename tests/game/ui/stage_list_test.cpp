/*
 * Checks which stage cells open, and which badge each one wears, for a given level reached and
 * progress. The fixture wires a controller, a view and five cells together by hand. Each test
 * calls Initialize before SetStageListInfo. The first two then read the outcome from the cells,
 * while the last one taps them and counts the tasks left in the scene.
 */
#include <gtest/gtest.h>

#include "game/ui/stage_element.hpp"
#include "game/ui/stage_list_controller.hpp"
#include "game/ui/stage_list_view.hpp"
#include "screens_fixture.hpp"

namespace rw::game {
namespace {

// Five cells; the badges are told apart by shape.
struct StageList : test::ScreensFixture {
  Ref<StageListController> controller;
  Ref<StageListView> view;
  std::vector<Ref<StageElement>> cells;

  StageList() {
    ObjectRef root = Element("StageList", {0, 0}, {540, 960});
    controller = &root->AddComponent<StageListController>();
    view = &root->AddComponent<StageListView>();
    controller->_stageListView = view.Get();
    view->_stageListController = controller.Get();
    view->_cleardBadgeSprite = Sprite::Shape(SpriteShape::Circle);
    view->_notClearedBadgeSprite = Sprite::Shape(SpriteShape::Box);
    view->_newestBadgeSprite = Sprite::Shape(SpriteShape::Star);
    for (int i = 0; i < 5; ++i) {
      const std::string name = "Cell" + std::to_string(i + 1);
      // Cells are 90 wide and start 100 apart, which leaves a gap of 10, so a tap on one cell's
      // centre cannot land on its neighbour.
      Button& button = ButtonElement(name, {20.0f + 100 * i, 100}, {90, 90});
      auto& cell = button.Object().AddComponent<StageElement>();
      cell._button = &button;
      cell._text = &TextElement(name + "Number", {0, 0}, {90, 60}, button.ObjectHandle());
      cell._clearBadgeImage = &Picture(name + "Badge", {60, 60}, {30, 30}, button.ObjectHandle());
      view->_stageElements.push_back(&cell);
      cells.push_back(&cell);
    }
  }
  SpriteShape Badge(int i) const { return cells[i]->_clearBadgeImage->GetSprite().shape; }
};

TEST(StageList, CellsFollowTheLevelReachedAndTheProgress) {
  constexpr auto X = SpriteShape::Box, C = SpriteShape::Circle, N = SpriteShape::Star;
  struct Case {
    int maxLv, nowLv;
    std::array<SpriteShape, 5> badges;
    std::array<bool, 5> open;
  };
  // In the first row levels 1 and 2 lie below 3 and get the circle, level 3 gets the star, and 4
  // and 5 stay closed. In the second the progress 4 exceeds 3, and that closes even the levels
  // already reached.
  const Case cases[] = {
      {3, 2, {C, C, N, X, X}, {true, true, true, false, false}},
      {3, 4, {X, X, X, X, X}, {false, false, false, false, false}},  // progress past the list
      {1, 1, {N, X, X, X, X}, {true, false, false, false, false}},
      {10, 1, {C, C, C, C, C}, {true, true, true, true, true}},  // the newest is beyond the cells
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("SetElementData(" + std::to_string(c.maxLv) + ", " + std::to_string(c.nowLv) +
                 ")");
    // A new fixture for each case, so no badge or open button is left over from the case before.
    StageList list;
    list.controller->Initialize(nullptr);
    list.controller->SetStageListInfo(c.maxLv, c.nowLv);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(list.cells[i]->_text->GetText(), std::to_string(i + 1));
      EXPECT_EQ(list.cells[i]->Level(), i + 1);
      EXPECT_EQ(list.Badge(i), c.badges[i]) << "cell " << i + 1;
      EXPECT_EQ(list.cells[i]->IsCleared(), c.open[i]) << "cell " << i + 1;
      EXPECT_EQ(list.cells[i]->_button->Clickable(), c.open[i]) << "cell " << i + 1;
    }
  }
}

TEST(StageList, InitializeResetsOnlyTheBadge) {
  StageList list;
  list.controller->Initialize(nullptr);
  list.controller->SetStageListInfo(3, 1);
  list.controller->Initialize(nullptr);
  // Cell 3 wore the star as the newest. The second Initialize puts the box back but leaves the
  // button open and the number in place, so the badge disagrees with the button until
  // SetStageListInfo is called again.
  EXPECT_EQ(list.Badge(2), SpriteShape::Box);
  EXPECT_TRUE(list.cells[2]->_button->Clickable());
  EXPECT_EQ(list.cells[2]->_text->GetText(), "3");
}

TEST(StageList, AClosedCellTakesNoTapAndAChoiceWithoutTheGameDoesNothing) {
  StageList list;
  list.controller->Initialize(nullptr);
  list.controller->SetStageListInfo(1, 1);
  list.Frame();
  list.TapCentre(*list.cells[1]->_button);    // closed: nothing starts
  list.TapCentre(*list.cells[0]->_button);    // open, but no game manager to start it
  // A closed cell that took its tap would have added a wait of its own and made the count 2.
  EXPECT_EQ(list.scene.Tasks().Count(), 1u);  // only the open cell's 5-second wait
  list.controller->SetActiveStageListView(false);
  EXPECT_FALSE(list.view->Object().ActiveSelf());
}

}  // namespace
}  // namespace rw::game
