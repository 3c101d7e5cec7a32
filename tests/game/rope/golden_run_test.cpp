// The test stage played by its own script for 600 fixed steps, hashed: every object's
// transform, the rope's points and what the game reported (its log lines and the device
// vibration calls), frame by frame. Physics, update order or rope drift shows at once.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/camera_screen_mapper.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/input_script_runner.hpp"
#include "platform/log/log.hpp"
#include "support/stage_harness.hpp"

namespace rw {
namespace {

constexpr int kSteps = 600;
constexpr int kCheckpointEvery = 100;

// FNV-1a over exact bit patterns: a float that moves by one unit in the last place changes
// the hash.
class Hash {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 0x100000001b3ull;
  }
  void Text(std::string_view text) {
    Number(text.size());
    Bytes(text.data(), text.size());
  }
  void Number(uint64_t n) { Bytes(&n, sizeof n); }
  void Vector(Vec3 v) {
    for (float f : {v.x, v.y, v.z}) Number(std::bit_cast<uint32_t>(f));
  }
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 0xcbf29ce484222325ull;
};

void HashTree(Hash& hash, const ObjectRef& object) {
  hash.Text(object->Name());
  hash.Number(object->ActiveSelf());
  hash.Vector(object->Position());
  hash.Vector(object->EulerAngles());
  hash.Vector(object->LocalScale());
  hash.Number(object->Children().size());
  for (const ObjectRef& child : object->Children()) HashTree(hash, child);
}

// The hash after every `kCheckpointEvery` frames, so a change names the stretch it began in.
std::vector<uint64_t> PlayAndHash() {
  log::Capture lines;
  test::StageHarness h;
  EXPECT_TRUE(h.Ok()) << h.error;
  std::string error;
  auto script = LoadInputScript(ROPEWRAP_SOURCE_DIR "/assets/demo/test_stage.script", error);
  EXPECT_TRUE(script) << error;
  if (!h.Ok() || !script) return {};
  // The runner's lines carry the script's name: the same wherever the tree is checked out.
  script->name = "test_stage.script";
  InputScriptRunner runner(h.scene, h.input, std::move(*script));
  CameraScreenMapper mapper(h.scene);
  runner.SetScreenMapper(&mapper);
  runner.SetScreenshotTaker([](const std::filesystem::path&, std::string&) { return true; });
  // The script plays before the input system, as in the game, so its events land in the
  // frame that makes them.
  h.loop.RemoveSystem(h.input);
  h.loop.RemoveSystem(h.physics);
  h.loop.AddSystem(runner);
  h.loop.AddSystem(h.input);
  h.loop.AddSystem(h.physics);

  Hash hash;
  std::vector<uint64_t> checkpoints;
  size_t linesSeen = 0, callsSeen = 0;
  lines.Clear();
  for (int frame = 1; frame <= kSteps; ++frame) {
    h.Step();
    hash.Number(static_cast<uint64_t>(frame));
    for (const ObjectRef& root : h.scene.Roots()) HashTree(hash, root);
    if (h.line)
      for (const Vec3& point : h.line->Positions()) hash.Vector(point);
    const std::vector<std::string> texts = lines.Texts();
    for (; linesSeen < texts.size(); ++linesSeen) {
      EXPECT_EQ(texts[linesSeen].find(ROPEWRAP_SOURCE_DIR), std::string::npos)
          << "a hashed line depends on where the tree is: " << texts[linesSeen];
      hash.Text(texts[linesSeen]);
    }
    const std::vector<std::string> calls = h.vibrator->Calls();
    for (; callsSeen < calls.size(); ++callsSeen) hash.Text(calls[callsSeen]);
    if (frame % kCheckpointEvery == 0) checkpoints.push_back(hash.Value());
  }
  EXPECT_FALSE(runner.Failed()) << runner.Error();
  EXPECT_TRUE(runner.QuitRequested());
  EXPECT_EQ(h.Status(), game::GameStatus::ResultSuccess);
  return checkpoints;
}

std::string HexList(const std::vector<uint64_t>& values) {
  std::string text;
  for (uint64_t v : values) {
    char item[24];
    std::snprintf(item, sizeof item, "0x%016llx, ", static_cast<unsigned long long>(v));
    text += item;
  }
  return text;
}

TEST(GoldenRun, TheTestStageScriptHashesTheSameEveryRunAndOnEveryBuild) {
  // A deliberate change to the stage, the script, physics or the rope's rules changes these:
  // check the new behaviour by eye (the script's screenshots), then paste the values printed.
  constexpr std::array<uint64_t, kSteps / kCheckpointEvery> kGolden = {
      0xd75eca011f0b6af1, 0x9dccf8e887c6a668, 0x8e752a555d6e4084,
      0x1894a9a83bf487db, 0xf115cb47bffdea71, 0x0a6648c37d0c0fb8,
  };
  const std::vector<uint64_t> first = PlayAndHash();
  const std::vector<uint64_t> second = PlayAndHash();
  ASSERT_EQ(first.size(), kGolden.size());
  EXPECT_EQ(first, second) << "two runs in one process differ: state outlives a run";
  for (size_t i = 0; i < kGolden.size(); ++i) {
    if (first[i] == kGolden[i]) continue;
    ADD_FAILURE() << "the run drifts from the golden one by frame " << (i + 1) * kCheckpointEvery
                  << "; this run hashes to {" << HexList(first) << "}";
    break;
  }
}

}  // namespace
}  // namespace rw
