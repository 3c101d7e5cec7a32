/*
 * Plays short input scripts in 1/60 s steps and checks what a game would read from the input.
 * ScriptRun parses the text, gives the result to an InputScriptRunner and steps the loop; in a
 * step the runner injects touch and mouse events, which the InputSystem turns into the state seen
 * through Finger() and Mouse(). Hooks for taps, screenshots, screen mapping and game state are set
 * on the runner before the first step. A command that cannot be carried out ends the run, and
 * Error() then names the script and line.
 */
#include "platform/input/input_script_runner.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw {
namespace {

constexpr float kStep = 1.0f / 60;

// A scene, its loop, the input system and a runner playing `text`, in the host's order.
struct ScriptRun {
  // Being the first member, it is built before the runner exists and destroyed after it, so it
  // covers the whole life of the run.
  log::Capture quiet;
  Scene scene;
  FrameLoop loop{scene};
  InputSystem input;
  // Optional because the script has to be parsed in the constructor body before there is anything
  // to build the runner from.
  std::optional<InputScriptRunner> runner;

  explicit ScriptRun(const char* text) {
    std::string error;
    auto script = ParseInputScript(text, "t.txt", error);
    EXPECT_TRUE(script) << error;
    // A parse failure is recorded by the EXPECT above and an empty script takes its place, so the
    // object stays usable and the test goes on to report.
    runner.emplace(scene, input, script ? std::move(*script) : InputScript{});
    // The runner is added ahead of the input system, so a press it injects shows as Began after
    // that same step, not one step later.
    loop.AddSystem(*runner);
    loop.AddSystem(input);
  }
  void Step() { loop.Step(kStep); }
  // Frames run until the script is done, at most `limit`.
  int RunToEnd(int limit = 1000) {
    int frames = 0;
    // The limit keeps a script that does not finish from hanging the test; the caller then sees
    // the limit as its frame count.
    while (!runner->Finished() && frames < limit) {
      Step();
      ++frames;
    }
    return frames;
  }
  // Null when there is no touch, so tests assert on it before the first use. It points into the
  // input system's list, so it is asked for again after each step.
  const Touch* Finger() const { return input.TouchCount() ? &input.GetTouch(0) : nullptr; }
};

TEST(InputScriptRunner, CommandsTakeTheirFrames) {
  // An action such as down, up or one drag move uses up a frame, and the script is done in the
  // frame of its last up. A script ending in a wait needs one more frame to find its end: "frames
  // 2" takes 2 + 1 = 3. A drag of 0.05 s makes 0.05 * 60 = 3 moves, so with down and up it takes
  // 5, while a drag of 0 s still makes one move.
  const struct {
    const char* text;
    int frames;  // frames run until the script is done
  } cases[] = {
      {"", 1},
      {"down 0 0\nup", 2},
      {"frames 2", 3},
      {"down 0 0\nframes 3\nup", 5},
      {"down 0 0\nwait 0.5\nup", 32},         // wait starts in frame 2: 30 frames of 1/60 s
      {"down 0 0\nwait 0\nframes 0\nup", 2},  // zero waits take no frame
      {"down 0 0\ndrag 1 1 0\nup", 3},
      {"down 0 0\ndrag 1 1 0.05\nup", 5},  // three moves
      {"quit\ndown 0 0", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptRun run(c.text);
    EXPECT_EQ(run.RunToEnd(), c.frames);
    EXPECT_FALSE(run.runner->Failed()) << run.runner->Error();
    // The closing log line appears once for a script that reached its end and not at all for one
    // stopped by quit.
    EXPECT_EQ(run.quiet.Count("input script t.txt: ran to its end"),
              run.runner->QuitRequested() ? 0u : 1u);
    if (std::string(c.text).ends_with("up")) {
      ASSERT_NE(run.Finger(), nullptr);
      EXPECT_EQ(run.Finger()->phase, TouchPhase::Ended) << "the release shows in the last frame";
      EXPECT_TRUE(run.input.Mouse().leftUp);
    }
  }
}

TEST(InputScriptRunner, DragMovesTouchAndMouseLinearlyOncePerFrame) {
  ScriptRun run("down 0 0\ndrag 1 0.5 0.5\nup");
  const OrthographicScreenMapper view;
  run.Step();
  ASSERT_NE(run.Finger(), nullptr);
  EXPECT_EQ(run.Finger()->phase, TouchPhase::Began);
  EXPECT_EQ(run.Finger()->fingerId, InputScriptRunner::kFingerId);
  EXPECT_EQ(run.Finger()->position, (Vec2{270, 480}));
  EXPECT_TRUE(run.input.Mouse().leftDown);

  for (int k = 1; k <= 30; ++k) {
    SCOPED_TRACE("move " + std::to_string(k));
    run.Step();
    // The 0.5 s drag is 30 frames long, so after k steps the pointer stands k/30 of the way from
    // the origin to (1, 0.5).
    const Vec2 want = view.WorldToScreen(Vec2{1, 0.5f} * (static_cast<float>(k) / 30));
    ASSERT_NE(run.Finger(), nullptr);
    EXPECT_EQ(run.Finger()->phase, TouchPhase::Moved);
    // Positions on the way may differ by float rounding, hence the tolerance; the end point below
    // has to match exactly.
    EXPECT_NEAR(run.Finger()->position.x, want.x, 1e-3);
    EXPECT_NEAR(run.Finger()->position.y, want.y, 1e-3);
    const MouseState& m = run.input.Mouse();
    EXPECT_TRUE(m.leftHeld && !m.leftDown && !m.leftUp);
    EXPECT_EQ(m.position, run.Finger()->position) << "the mouse stand-in follows the touch";
  }
  // At 96 pixels a unit with the origin at (270, 480) and screen y growing downwards, (1, 0.5) is
  // 270 + 96 = 366 across and 480 - 48 = 432 down.
  EXPECT_EQ(run.Finger()->position, (Vec2{366, 432})) << "the drag ends on its target";

  run.Step();
  EXPECT_EQ(run.Finger()->phase, TouchPhase::Ended);
  EXPECT_EQ(run.Finger()->position, (Vec2{366, 432}));
  EXPECT_TRUE(run.input.Mouse().leftUp);
  EXPECT_TRUE(run.runner->Finished());
}

TEST(InputScriptRunner, CoordinatesGoThroughTheScreenMapper) {
  struct Doubling : ScreenMapper {
    Vec2 WorldToScreen(Vec2 w) const override { return w * 2; }
    Vec2 ScreenToWorld(Vec2 s) const override { return s / 2; }
  } mapper;
  ScriptRun run("down 10 20\nmove 30 40");
  // The runner is given a pointer, so the mapper is declared before the run and outlives it.
  run.runner->SetScreenMapper(&mapper);
  run.Step();
  EXPECT_EQ(run.Finger()->position, (Vec2{20, 40}));
  run.Step();
  EXPECT_EQ(run.Finger()->position, (Vec2{60, 80}));
}

TEST(InputScriptRunner, TapPressesAndReleasesOnTheNamedElement) {
  ScriptRun run("tap Start Button");
  std::vector<std::string> asked;
  run.runner->SetTapResolver([&](std::string_view name) -> std::optional<Vec2> {
    asked.emplace_back(name);
    // The resolver answers in screen pixels: the touch lands on (100, 200) itself, without passing
    // through the screen mapper.
    return Vec2{100, 200};
  });
  run.Step();
  EXPECT_EQ(asked, std::vector<std::string>{"Start Button"});
  ASSERT_NE(run.Finger(), nullptr);
  EXPECT_EQ(run.Finger()->phase, TouchPhase::Began);
  EXPECT_EQ(run.Finger()->position, (Vec2{100, 200}));
  EXPECT_TRUE(run.input.Mouse().leftDown);
  EXPECT_EQ(run.input.Mouse().position, (Vec2{100, 200}));
  run.Step();
  EXPECT_EQ(run.Finger()->phase, TouchPhase::Ended);
  EXPECT_TRUE(run.input.Mouse().leftUp);
  EXPECT_TRUE(run.runner->Finished());
  EXPECT_FALSE(run.runner->Failed());
}

TEST(InputScriptRunner, RunTimeFailuresStopWithTheLine) {
  const struct {
    const char* text;
    // Which hooks the run gets. A missing hook is reported with a message of its own, apart from a
    // hook that is there and fails.
    bool resolver, taker;
    const char* error;
  } cases[] = {
      {"wait 0\ntap Nope\nquit", true, true,
       "t.txt:2: tap: no interface element or sprite button is named 'Nope'"},
      {"tap Start", false, true,
       "t.txt:1: tap 'Start': this run has no interface to look the name up in"},
      {"\nscreenshot a.png\nquit", true, false,
       "t.txt:2: screenshot a.png: this run has no renderer that can save frames"},
      {"screenshot /no/such/dir/a.png", true, true,
       "t.txt:1: screenshot /no/such/dir/a.png: cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    log::Capture capture;
    ScriptRun run(c.text);
    if (c.resolver) run.runner->SetTapResolver([](std::string_view) { return std::nullopt; });
    if (c.taker)
      run.runner->SetScreenshotTaker([](const std::filesystem::path&, std::string& why) {
        why = "cannot write";
        return false;
      });
    // Each failing command is reached in the first frame, because wait 0 and blank lines take
    // none, and a failure counts as finished.
    EXPECT_EQ(run.RunToEnd(), 1);
    EXPECT_TRUE(run.runner->Failed());
    EXPECT_FALSE(run.runner->QuitRequested()) << "the commands after the bad line never run";
    EXPECT_EQ(run.runner->Error(), c.error);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{std::string("input script ") + c.error});
    // A tap that cannot be resolved must leave no finger pressed behind.
    EXPECT_EQ(run.input.TouchCount(), 0);
  }
}

// The script acts in the first frame after the one in which the object showed the condition,
// the frame a player sees it in.
TEST(InputScriptRunner, WaitForHoldsStillUntilTheObjectShowsItsCondition) {
  ScriptRun run("down 0 0\nwaitfor Light inactive\nwaitfor Light y > 1\nup");
  const ObjectRef stage = run.scene.CreateObject("Stage");
  // The light is a child of Stage, yet the script finds it by its bare name.
  const ObjectRef light = run.scene.CreateObject("Light", stage);
  run.Step();  // down; the light is on
  run.Step();
  run.Step();
  ASSERT_EQ(run.Finger()->phase, TouchPhase::Stationary);
  light->SetActive(false);  // goes out in this frame
  // In this step the first waitfor is met and the second is looked at straight away; it holds, so
  // the up does not run yet.
  run.Step();
  EXPECT_EQ(run.Finger()->phase, TouchPhase::Stationary) << "still under y 1";
  light->SetPosition({0, 1.5f, 0});
  run.Step();
  ASSERT_NE(run.Finger(), nullptr);
  EXPECT_EQ(run.Finger()->phase, TouchPhase::Ended) << "the up of the frame after";
  EXPECT_TRUE(run.runner->Finished());
  EXPECT_FALSE(run.runner->Failed()) << run.runner->Error();

  ScriptRun met("down 0 0\nwaitfor Light active\nup");
  met.scene.CreateObject("Light");
  // Frame 1 is the down; in frame 2 the waitfor passes at once and the up runs in the same frame.
  EXPECT_EQ(met.RunToEnd(), 2) << "a condition that holds already takes no frame";
}

TEST(InputScriptRunner, WaitForStopsOnAMissingObjectOrAfterItsLimit) {
  {
    log::Capture capture;
    ScriptRun run("down 0 0\nwaitfor Nobody active");
    run.RunToEnd();
    EXPECT_EQ(run.runner->Error(), "t.txt:2: waitfor: no scene object is named 'Nobody'");
  }
  {
    log::Capture capture;
    ScriptRun run("waitfor Light inactive\nquit");
    run.scene.CreateObject("Light");
    // The 30 s limit is about 1800 frames at 60 a second, more than the 1000 at which RunToEnd
    // stops by default.
    const int frames = run.RunToEnd(5000);
    EXPECT_EQ(run.runner->Error(), "t.txt:1: waitfor Light: not met within 30 s");
    EXPECT_NEAR(frames, InputScriptRunner::kWaitForLimitSeconds * 60, 2);
    EXPECT_FALSE(run.runner->QuitRequested());
  }
  {
    log::Capture capture;
    ScriptRun run("waitfor Light inactive");
    ObjectRef light = run.scene.CreateObject("Light");
    run.Step();
    // The first step has already found the light, so its loss gives a different error from a name
    // that was not there to begin with.
    run.scene.Destroy(light);
    run.Step();
    EXPECT_EQ(run.runner->Error(), "t.txt:1: waitfor: the object named 'Light' is gone");
  }
}

TEST(InputScriptRunner, ScreenshotsAreTakenBetweenTheFramesOfTheirLines) {
  ScriptRun run("down 0 0\nscreenshot a.png\nup\nscreenshot b.png");
  std::vector<std::pair<std::string, uint64_t>> shots;
  run.runner->SetScreenshotTaker([&](const std::filesystem::path& file, std::string&) {
    shots.emplace_back(file.string(), run.scene.Clock().frameCount);
    return true;
  });
  EXPECT_EQ(run.RunToEnd(), 3);
  // A screenshot takes no frame of its own. Step 1 is the down; step 2 saves a.png and then runs
  // the up, which uses that step; so b.png falls into step 3.
  const std::vector<std::pair<std::string, uint64_t>> want{{"a.png", 2}, {"b.png", 3}};
  EXPECT_EQ(shots, want);
  EXPECT_FALSE(run.runner->Failed());
}

TEST(InputScriptRunner, QuitEndsTheRunAndSaysSo) {
  ScriptRun run("down 0 0\nquit\nup");
  EXPECT_EQ(run.RunToEnd(), 2);
  EXPECT_TRUE(run.runner->QuitRequested());
  EXPECT_FALSE(run.runner->Failed());
  // An extra step after the end shows that the up behind quit is left out and that quit itself
  // does not lift the finger.
  run.Step();
  ASSERT_NE(run.Finger(), nullptr);
  EXPECT_EQ(run.Finger()->phase, TouchPhase::Stationary) << "nothing after quit runs";
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

nlohmann::json SampleState() {
  // In nlohmann's brace lists, a list made up of pairs that start with a string becomes an object,
  // so record is an object, while hand and rope, whose elements are plain values, become arrays.
  return {{"GameStatus", "Title"},
          {"record", {{"stageNo", 2}}},
          {"hand", {0.0, -3.0}},
          {"hudLevel", "LEVEL 1"},
          {"rope", {"StartPoint", "Hand"}}};
}

TEST(InputScriptRunner, ExpectComparesTheStateAtADottedPath) {
  // Dotted paths go through object keys and array indices counted from 0, so rope.1 is "Hand" and
  // rope.2 is past the end. Numbers match within a small tolerance, as -3.0004 does for -3, and a
  // string may be written bare, spaces included, or in quotes.
  const struct {
    const char* text;
    const char* error;  // empty: the script runs to its end
  } cases[] = {
      {"expect GameStatus Title\nexpect record.stageNo 2\nexpect hand [0, -3.0004]\n"
       "expect hudLevel LEVEL 1\nexpect rope.1 Hand\nexpect GameStatus \"Title\"",
       ""},
      {"frames 1\nexpect record.stageNo 3", "t.txt:2: expect record.stageNo: expected 3, got 2"},
      {"expect GameStatus PlayInGame",
       "t.txt:1: expect GameStatus: expected PlayInGame, got \"Title\""},
      {"expect record.intCnt 0", "t.txt:1: expect record.intCnt: the state has no such key"},
      {"expect rope.2 Hand", "t.txt:1: expect rope.2: the state has no such key"},
  };
  for (const auto& c : cases) {
    ScriptRun run(c.text);
    run.runner->SetStateProvider(SampleState);
    run.RunToEnd();
    EXPECT_EQ(run.runner->Error(), c.error) << c.text;
  }
}

TEST(InputScriptRunner, StateWritesTheSnapshotAndNeedsAProvider) {
  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("rw_state_" + std::to_string(::getpid()) + ".json");
  ScriptRun run(("state " + file.string()).c_str());
  run.runner->SetStateProvider(SampleState);
  run.RunToEnd();
  EXPECT_FALSE(run.runner->Failed()) << run.runner->Error();
  std::ifstream in(file);
  EXPECT_EQ(nlohmann::json::parse(in), SampleState());
  std::filesystem::remove(file);

  // A device that takes no bytes: the failure shows when the written bytes are flushed.
  ScriptRun full("state /dev/full");
  full.runner->SetStateProvider(SampleState);
  full.RunToEnd();
  EXPECT_EQ(full.runner->Error(), "t.txt:1: state: cannot write /dev/full");

  // Without a provider the script still parses; the error comes when the expect is run.
  ScriptRun without("expect GameStatus Title");
  without.RunToEnd();
  EXPECT_EQ(without.runner->Error(), "t.txt:1: expect: this run has no game state to check");
}

}  // namespace
}  // namespace rw
