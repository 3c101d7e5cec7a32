// The stage camera's play size and the result zoom's largest size, authored or not.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/ui/fail_ui_controller.hpp"
#include "platform/log/log.hpp"
#include "platform/tasks/task.hpp"
#include "support/stage_harness.hpp"

namespace rw::game {
namespace {

using test::StageHarness;

// One way of authoring the sizes and the camera sizes it must lead to. The minimum is the size in
// play and the maximum the size the result zoom grows to. A minimum left out or 0 falls back to
// the scene camera's own 7, and a maximum left out or 0 gives no growth.
struct SizesCase {
  const char* name;
  std::optional<float> min, max;  // none: the field is left out of the stage file
  float sizeInPlay;               // the scene's camera is authored at 7
  float sizeAfterZoom;            // at least
};

TEST(StageCameraSizes, AStageWithoutSizesKeepsItsCameraAndShowsItsPanelWithoutAZoom) {
  const SizesCase cases[] = {
      {"none authored", std::nullopt, std::nullopt, 7, 7},
      {"both 0", 0.0f, 0.0f, 7, 7},
      {"play size only", 4.0f, std::nullopt, 4, 4},
      {"largest size only", std::nullopt, 9.0f, 7, 9},
  };
  for (const SizesCase& c : cases) {
    SCOPED_TRACE(c.name);
    log::Capture capture;
    StageHarness stage(ROPEWRAP_SOURCE_DIR "/assets/stages/test_stage.json",
                       [&](nlohmann::json& file) {
                         // Found by position: the root is the first object, its first component
                         // holds the sizes, and its first child's first component is the camera.
                         // Reordering test_stage.json would make these edits land elsewhere.
                         nlohmann::json& root = file["objects"][0];
                         nlohmann::json& settings = root["components"][0];
                         // Erased first, so that a case without a value really lacks the field
                         // instead of keeping the file's own.
                         settings.erase("_zoomCameraSizeMin");
                         settings.erase("_zoomCameraSizeMax");
                         if (c.min) settings["_zoomCameraSizeMin"] = *c.min;
                         if (c.max) settings["_zoomCameraSizeMax"] = *c.max;
                         root["children"][0]["components"][0]["_orthographicSize"] = 7;
                       });
    ASSERT_TRUE(stage.Ok()) << stage.error;
    EXPECT_FLOAT_EQ(stage.camera->OrthographicSize(), c.sizeInPlay);

    const TaskHandle zoom =
        stage.scene.Tasks().Start(stage.stageManager->ZoomCamera(false), {}, "zoom");
    for (int frame = 0; frame < 120 && !zoom.IsDone(); ++frame) stage.Step();
    ASSERT_TRUE(zoom.IsDone());
    // The zoom may end a little past its target: for a largest size of 9, anything from 9 to just
    // under 9.2 passes.
    EXPECT_GE(stage.camera->OrthographicSize(), c.sizeAfterZoom);
    EXPECT_LT(stage.camera->OrthographicSize(), c.sizeAfterZoom + 0.2f);
    EXPECT_TRUE(stage.stageManager->_failUIController->_frame->ActiveSelf());
  }
}

// The range spares 0, which the test above loads as not authored; these three are negative, below
// 0.01 and above 10000.
TEST(StageCameraSizes, ASizeNoCameraCanShowIsRefused) {
  for (const double size : {-1.0, 0.001, 20000.0}) {
    log::Capture capture;
    StageHarness stage(ROPEWRAP_SOURCE_DIR "/assets/stages/test_stage.json",
                       [&](nlohmann::json& file) {
                         file["objects"][0]["components"][0]["_zoomCameraSizeMax"] = size;
                       });
    EXPECT_NE(stage.error.find("_zoomCameraSizeMax': must be between 0.01 and 10000"),
              std::string::npos)
        << stage.error;
  }
}

}  // namespace
}  // namespace rw::game
