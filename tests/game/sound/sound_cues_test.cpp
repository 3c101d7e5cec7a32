// The cues of docs/audio.md, heard through a recording device while the game's main scene is
// played headless by a script: the title's tap, a stage cleared by its solution, the next
// stage failed, a panel tap; then the music of each screen, ducked under the ad.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/sound/sound_cues.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/input_script_runner.hpp"
#include "support/game_fixture.hpp"
#include "support/play_scripts.hpp"

namespace rw::game {
namespace {

using ::testing::ElementsAre;

// The test stage as level 1, by its solution (wrap PinA, unwrap it, wrap PinB, lift the finger in
// the goal), the next stage after its interstitial, level 2 failed on its fail block, and a replay
// from the fail panel.
const std::string kScript = "wait 2\ntap StartButton\nwait 2\n" +
                            std::string(test::kTestStageSolution) +
                            "wait 6\nexpect GameStatus ResultSuccess\ntap SuccessNext\nwait 6\n"
                            "expect GameStatus PlayInGame\n" +
                            std::string(test::kStage2Failed) +
                            "wait 3\nexpect GameStatus ResultFail\ntap FailReplay\nwait 1\n";

struct PlayedGame {
  RecordingAudio* device = nullptr;
  test::GameFixture f{test::InstantServices(), [this](test::GameFixture& g) {
                        auto recorder = std::make_unique<RecordingAudio>();
                        device = recorder.get();
                        g.run.audio.SetBackend(std::move(recorder));
                        // Level 1 is the test stage, as the program's --stage makes it.
                        SceneLoader loader(*g.scene, g.registry);
                        SceneFileOptions options;
                        options.asTemplate = true;
                        options.uniqueNames = true;
                        const SceneFileResult stage = loader.LoadFile(
                            ROPEWRAP_SOURCE_DIR "/assets/stages/test_stage.json", options);
                        if (stage.Ok()) g.game->_testStage = g.scene->Instantiate(stage.Root());
                      }};

  void Play(std::string_view text) {
    std::string error;
    auto script = ParseInputScript(text, "cues.script", error);
    ASSERT_TRUE(script) << error;
    InputScriptRunner& runner = f.run.StartScript(std::move(*script));
    ASSERT_TRUE(f.RunUntil([&] { return runner.Finished(); }, 120));
    ASSERT_FALSE(runner.Failed()) << runner.Error();
  }
  // The calls that start with `prefix`, in order.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : device->Calls())
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }
};

TEST(SoundCues, AStageClearedAFailureAndThePanelsSoundInTheOrderOfTheirEvents) {
  PlayedGame g;
  ASSERT_TRUE(g.f.Ok()) << g.f.error;
  g.Play(kScript);
  // Neighbouring repeats (the knock of a wall met twice) fold into one entry.
  std::vector<std::string> effects = g.Calls("sound ");
  effects.erase(std::unique(effects.begin(), effects.end()), effects.end());
  EXPECT_THAT(effects, ElementsAre("sound tap", "sound grab", "sound pin1", "sound unpin",
                                   "sound pin1", "sound goal", "sound clear", "sound tap",
                                   "sound grab", "sound fail", "sound tap"));
}

TEST(SoundCues, EachScreenHasItsMusicAndTheAdDucksIt) {
  PlayedGame g;
  ASSERT_TRUE(g.f.Ok()) << g.f.error;
  g.Play(kScript);
  // The play music runs on from stage to stage; the replay's interstitial is still showing
  // when the script ends.
  EXPECT_THAT(g.Calls("music "),
              ElementsAre("music music_title 0.35", "music music_play 0.35", "music volume 0.08",
                          "music volume 0.35", "music volume 0.08"));
}

// The record's switches, changed during play: off, a drag into a pin makes no sound and no
// vibration and the music stops; on again, both come back with the screen's track.
TEST(SoundCues, TheRecordsSwitchesSilenceTheCuesTheMusicAndTheVibrations) {
  PlayedGame g;
  ASSERT_TRUE(g.f.Ok()) << g.f.error;
  ASSERT_TRUE(g.f.StartFromTitle());
  g.f.score->Sound = 0;
  g.f.score->Vibration = 0;
  g.f.Step();  // the music stops in the frame that reads the switch
  g.device->ClearCalls();
  g.f.vibrator->ClearCalls();
  constexpr const char* kDrag = "down 0 -3\ndrag -2 -2 0.4\ndrag -1.5 0.5 0.7\nup\n";
  g.Play(kDrag);
  EXPECT_THAT(g.device->Calls(), ::testing::IsEmpty());
  EXPECT_THAT(g.f.vibrator->Calls(), ::testing::IsEmpty());
  EXPECT_EQ(g.f.State()["sound"]["on"], false);

  g.f.score->Sound = 1;
  g.f.score->Vibration = 1;
  g.Play("wait 1.5\ndown 0 -3\ndrag 2 -1 0.5\ndrag 0 -3 0.5\nup\n");
  EXPECT_THAT(g.Calls("music"), ElementsAre("music music_play 0.35"));
  EXPECT_THAT(g.Calls("sound "), ::testing::Contains("sound grab"));
  EXPECT_THAT(g.f.vibrator->Calls(), ::testing::Not(::testing::IsEmpty()));
}

TEST(SoundCues, TheBackgroundPausesTheSoundAndTheForegroundResumesIt) {
  PlayedGame g;
  ASSERT_TRUE(g.f.Ok()) << g.f.error;
  ASSERT_TRUE(g.f.RunUntilStatus(GameStatus::Title));
  ASSERT_TRUE(g.f.RunUntil([&] { return g.f.State()["fadeAlpha"] == 0.0f; }));
  g.f.Step();
  EXPECT_THAT(g.Calls("music "), ElementsAre("music music_title 0.35"));  // once on screen
  g.device->ClearCalls();
  g.f.lifecycle.SetForeground(false);
  g.f.Step(30);
  g.f.lifecycle.SetForeground(true);
  EXPECT_THAT(g.device->Calls(), ElementsAre("pause", "resume", "music volume 0.35"));
}

TEST(SoundCues, MorePinsThanPitchStepsKeepTheHighestStep) {
  EXPECT_EQ(CueSound(Cue::PinCatch, kPinPitchSteps + 4), "pin6");
}

}  // namespace
}  // namespace rw::game
