// The recorder turns a played pointer into script lines that parse and say the same moves.
#include <gtest/gtest.h>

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
  const std::vector<std::string> expected = {"frames 1", "down 0.0000 0.0000", "move 1.0000 0.0000",
                                             "frames 1", "up"};
  EXPECT_EQ(lines, expected);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  std::string error;
  EXPECT_TRUE(ParseInputScript(text, "recorded", error)) << error;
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
  const std::vector<std::string> expected = {"down 0.0000 -1.0000", "up"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace rw
