/*
 * Runs IsDemoScene over a table of scene paths against the repository's assets directory. A path
 * counts as a demo run when it leads into that directory's own demo folder, after its dot-dot
 * parts are taken into account.
 */
#include "demo/demo_registry.hpp"

#include <gtest/gtest.h>

#include "support/named_case.hpp"

namespace rw {
namespace {

struct DemoSceneCase : test::NamedCase {
  const char* scene;
  bool demo;
};

class DemoScenes : public ::testing::TestWithParam<DemoSceneCase> {};

TEST_P(DemoScenes, OnlyScenesInTheDemoFolderAreDemoRuns) {
  const std::filesystem::path assets = ROPEWRAP_SOURCE_DIR "/assets";
  EXPECT_EQ(IsDemoScene(GetParam().scene, assets), GetParam().demo);
}

// Searching the path for "/demo/" would not do: OutOfTheDemoFolder and ALookAlikeFolder both
// contain it and must give false.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoScenes,
    ::testing::Values(
        DemoSceneCase{{"RopeDemo"}, ROPEWRAP_SOURCE_DIR "/assets/demo/rope_demo.json", true},
        DemoSceneCase{
            {"DottedPath"}, ROPEWRAP_SOURCE_DIR "/assets/stages/../demo/ad_demo.json", true},
        DemoSceneCase{{"MainScene"}, ROPEWRAP_SOURCE_DIR "/assets/main.json", false},
        DemoSceneCase{{"StageFile"}, ROPEWRAP_SOURCE_DIR "/assets/stages/test_stage.json", false},
        DemoSceneCase{
            {"OutOfTheDemoFolder"}, ROPEWRAP_SOURCE_DIR "/assets/demo/../main.json", false},
        DemoSceneCase{{"ALookAlikeFolder"}, "/tmp/demo/rope_demo.json", false}),
    test::CaseName());

}  // namespace
}  // namespace rw
