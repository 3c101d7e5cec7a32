// The recorder turns a played pointer into script lines that parse and say the same moves.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/frame_loop.hpp"
#include "platform/input/input_recorder.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/input_system.hpp"
#include "platform/input/screen_mapper.hpp"
#include "platform/scene/scene.hpp"

namespace rw {
namespace {

struct Recording {
  Recording() {
    loop.AddSystem(input);
    loop.AddSystem(recorder);
  }
  void Frame() { loop.Step(1.0f / 60); }

  Scene scene;
  FrameLoop loop{scene};
  InputSystem input;
  OrthographicScreenMapper mapper;  // size 5 on 540x960: 96 pixels a unit, origin at the centre
  InputRecorder recorder{input, mapper};
};

TEST(InputRecorder, WritesPressesDragsWaitsAndReleasesInWorldUnits) {
  Recording r;
  r.Frame();
  r.recorder.Start();
  r.Frame();  // still: becomes a wait before the press
  r.input.InjectMouseDown({270, 480});
  r.Frame();
  r.input.InjectMouseMove({366, 480});
  r.Frame();
  r.Frame();  // held still
  r.input.InjectMouseUp({366, 384});
  r.Frame();
  r.recorder.Stop();
  r.input.InjectMouseDown({0, 0});  // after the stop: not recorded
  r.Frame();

  // One command for each frame: a frame that moved, a still stretch as its frame count; the
  // release writes no position, since the game reads none from it.
  const std::vector<std::string> lines = r.recorder.Lines();
  const std::vector<std::string> expected = {"frames 1", "down 0 0", "move 1 0", "frames 1", "up"};
  EXPECT_EQ(lines, expected);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  std::string error;
  EXPECT_TRUE(ParseInputScript(text, "recorded", error)) << error;
}

// A position between two hundredths of a pixel reads back as the very float the game saw, so
// that a replay cannot land on the other side of an edge the play only just missed.
TEST(InputRecorder, PositionsReadBackExactly) {
  Recording r;
  r.recorder.Start();
  const Vec2 screens[] = {{271, 481}, {333.3f, 100.7f}, {539, 959}};
  r.input.InjectMouseDown(screens[0]);
  r.Frame();
  for (size_t i = 1; i < std::size(screens); ++i) {
    r.input.InjectMouseMove(screens[i]);
    r.Frame();
  }
  std::string text;
  for (const std::string& l : r.recorder.Lines()) text += l + "\n";
  std::string error;
  const std::optional<InputScript> script = ParseInputScript(text, "recorded", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->commands.size(), std::size(screens) + 1);  // and the closing release
  for (size_t i = 0; i < std::size(screens); ++i) {
    const Vec2 world = r.mapper.ScreenToWorld(screens[i]);
    EXPECT_EQ(script->commands[i].point.x, world.x) << text;
    EXPECT_EQ(script->commands[i].point.y, world.y) << text;
  }
}

TEST(InputRecorder, APressUnderWayAtTheStartCountsAsPressedThenAndEndsWithARelease) {
  Recording r;
  r.input.InjectMouseDown({270, 480});
  r.Frame();
  r.recorder.Start();
  r.input.InjectMouseMove({270, 576});
  r.Frame();
  const std::vector<std::string> lines = r.recorder.Lines();
  // The finger is still down when the lines are read: they end with a release so they parse.
  const std::vector<std::string> expected = {"down 0 -1", "up"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace rw
