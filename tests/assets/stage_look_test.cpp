#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/repo_files.hpp"

namespace rw {
namespace {

using test::kAssets;
using test::ReadText;

const nlohmann::json* FindNamed(const nlohmann::json& object, const std::string& name) {
  if (object.value("name", "") == name) return &object;
  if (!object.contains("children")) return nullptr;
  for (const auto& child : object["children"])
    if (const nlohmann::json* found = FindNamed(child, name)) return found;
  return nullptr;
}

const nlohmann::json* JsonComponent(const nlohmann::json* object, const std::string& type) {
  if (!object || !object->contains("components")) return nullptr;
  for (const auto& c : (*object)["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

// A player follows the tutorial hand with a finger: each move lasts the stage's setting
// divided by its target's distance from the line's first point, so a badly chosen setting
// makes it flick. Every stage's guide moves at a pace a finger can keep, its slowest move about
// a second, and it draws see-through above the speech bubble.
std::vector<std::string> ListedStages() {
  const nlohmann::json main = nlohmann::json::parse(ReadText(kAssets / "main.json"));
  std::vector<std::string> files;
  std::vector<const nlohmann::json*> todo{&main};
  while (!todo.empty()) {
    const nlohmann::json* node = todo.back();
    todo.pop_back();
    if (node->is_object() && node->value("type", "") == "GameManager")
      for (const auto& entry : (*node)["_stages"]) files.push_back(entry["template"]);
    if (node->is_structured())
      for (const auto& child : *node) todo.push_back(&child);
  }
  return files;
}

TEST(TutorialHand, EveryStageGuidesAtAPaceAFingerCanFollow) {
  const std::vector<std::string> files = ListedStages();
  ASSERT_GE(files.size(), 2u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const nlohmann::json stage = nlohmann::json::parse(ReadText(kAssets / file));
    const nlohmann::json& root = stage["objects"][0];
    const nlohmann::json* settings = JsonComponent(&root, "StageSettingManager");
    const nlohmann::json* line = JsonComponent(FindNamed(root, "Hint"), "LineRenderer");
    const nlohmann::json* hand = JsonComponent(FindNamed(root, "TutorialHand"), "SpriteRenderer");
    ASSERT_TRUE(settings && line && hand);
    const double speed = settings->value("_tutorialHandSpeed", 1.0);
    const auto& points = (*line)["_positions"];
    ASSERT_GE(points.size(), 2u);
    auto at = [&](size_t i) {
      return std::pair{points[i][0].get<double>(), points[i][1].get<double>()};
    };
    auto dist = [](std::pair<double, double> a, std::pair<double, double> b) {
      return std::hypot(a.first - b.first, a.second - b.second);
    };
    double slowest = 0, fastest = 0;
    for (size_t i = 1; i < points.size(); ++i) {
      const double seconds = speed / dist(at(0), at(i));
      slowest = std::max(slowest, seconds);
      fastest = std::max(fastest, dist(at(i - 1), at(i)) / seconds);
    }
    EXPECT_GE(slowest, 0.8);
    EXPECT_LE(slowest, 1.25);
    EXPECT_LE(fastest, 3.5) << "units a second";

    const int handOrder = hand->value("_sortingOrder", 0);
    if (const nlohmann::json* bubble = FindNamed(root, "Bubble")) {
      std::vector<const nlohmann::json*> parts{bubble};
      while (!parts.empty()) {
        const nlohmann::json* part = parts.back();
        parts.pop_back();
        if (const nlohmann::json* c = JsonComponent(part, "SpriteRenderer")) {
          EXPECT_GT(handOrder, c->value("_sortingOrder", 0));
        }
        if (const nlohmann::json* c = JsonComponent(part, "TextMesh")) {
          EXPECT_GT(handOrder, c->value("_sortingOrder", 0));
        }
        if (part->contains("children"))
          for (const auto& child : (*part)["children"]) parts.push_back(&child);
      }
    }
    // ["name", alpha]: see-through, so it never passes for the player's own hand.
    ASSERT_TRUE(hand->contains("_color") && (*hand)["_color"].is_array());
    EXPECT_LT((*hand)["_color"].back().get<double>(), 1.0);
  }
}

// The ad banner covers the bottom 75 of the screen's 960 pixels during play: nothing a player
// needs may lie under it, on the stage's first frame or after the rope winds back to its start.
TEST(StageView, NothingOfPlayLiesUnderTheBanner) {
  for (const std::string& file : ListedStages()) {
    SCOPED_TRACE(file);
    const nlohmann::json stage = nlohmann::json::parse(ReadText(kAssets / file));
    const nlohmann::json& root = stage["objects"][0];
    const nlohmann::json* cameraObject = FindNamed(root, "Camera");
    const nlohmann::json* camera = JsonComponent(cameraObject, "Camera");
    ASSERT_TRUE(camera);
    const double size = (*camera)["_orthographicSize"];
    const double bannerTop =
        (*cameraObject)["position"][1].get<double>() - size + 2 * size * 75 / 960;
    const nlohmann::json* inGame = FindNamed(root, "InGame");
    ASSERT_TRUE(inGame);
    for (const auto& object : (*inGame)["children"]) {
      if (object.value("name", "") == "Walls") continue;
      const double y = object.value("position", nlohmann::json::array({0, 0}))[1];
      double reach = 0;
      if (const nlohmann::json* box = JsonComponent(&object, "BoxCollider2D"))
        reach = (*box)["size"][1].get<double>() / 2;
      else if (const nlohmann::json* circle = JsonComponent(&object, "CircleCollider2D"))
        reach = (*circle)["radius"];
      else
        continue;
      // A door that slides away below the view is out of play once open.
      if (object.value("active", true) == false) continue;
      EXPECT_GT(y - reach, bannerTop) << object["name"];
    }
    // The floor shows above the banner, so the play area visibly ends there.
    const nlohmann::json* floor = FindNamed(root, "WallBottom");
    ASSERT_TRUE(floor);
    const double floorTop = (*floor)["position"][1].get<double>() +
                            (*JsonComponent(floor, "BoxCollider2D"))["size"][1].get<double>() / 2;
    EXPECT_GT(floorTop, bannerTop);
  }
}

// Every stage the game can start has its cell on the stage list, so a stage added to the set
// can be chosen there too.
TEST(StageList, EveryStageHasItsCell) {
  const nlohmann::json main = nlohmann::json::parse(ReadText(kAssets / "main.json"));
  size_t cells = 0;
  std::vector<const nlohmann::json*> todo{&main};
  while (!todo.empty()) {
    const nlohmann::json* node = todo.back();
    todo.pop_back();
    if (node->is_object() && node->value("type", "") == "StageListView")
      cells = (*node)["_stageElements"].size();
    if (node->is_structured())
      for (const auto& child : *node) todo.push_back(&child);
  }
  EXPECT_EQ(cells, ListedStages().size());
}

}  // namespace
}  // namespace rw
