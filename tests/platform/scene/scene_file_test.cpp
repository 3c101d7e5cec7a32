/*
 * Loads JSON scene text through a SceneLoader and checks what is built and what is reported. Tests
 * enter through LoadText or LoadFile and then read the scene the loader filled. Good files are
 * compared field by field, with references that must end at objects in the same file. Bad files
 * run as a table in which each row must yield one exact message, both in the result and in the
 * log, and leave no roots. Files parsed ahead on a thread must load as their present contents
 * read.
 */
#include "platform/scene/scene_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"
#include "support/test_components.hpp"

namespace rw {
namespace {

using test::Everything;
using test::Probe;

// Members are built from top to bottom, and the loader takes the scene and the registry, so both
// must stand above it. The capture comes first, so it exists before the others and outlives them.
struct SceneFiles : ::testing::Test {
  SceneFiles() {
    // Both types must be registered before a test loads text; a name the registry lacks fails as
    // an unknown component type.
    registry.Register<Everything>();
    registry.Register<Probe>();
  }
  SceneFileResult Load(const std::string& text, SceneFileOptions options = {}) {
    return loader.LoadText(text, "test.json", options);
  }
  log::Capture capture;
  ComponentRegistry registry;
  Scene scene;
  SceneLoader loader{scene, registry};
};

TEST_F(SceneFiles, ReadsObjectsTransformsAndEveryFieldKind) {
  // The components of "Stage" come before its children in the text, yet some fields name
  // "Stage/Hand", so a path can be resolved only once the children exist. Paths start with the
  // root's own name.
  auto result = Load(R"({
    "name": "Stage", "tag": "Root", "layer": "Placement", "active": true,
    "position": [1, 2, 3], "rotation": 90, "scale": [2, 3],
    "components": [{
      "type": "Everything",
      "_flag": true, "_count": -7, "_big": 5000000000, "_speed": 1.5, "_label": "hi",
      "_offset": [1, 2], "_where": [1, 2, 3], "_tint": "#ff000080", "_mode": "Swing",
      "_other": "Stage/Hand", "_probe": "Stage/Hand", "_list": [1, 2, 3],
      "_objects": ["Stage", null, "Stage/Hand"],
      "_waypoints": [{ "_name": "a", "_offset": [0, 1], "_target": "Stage/Hand" }],
      "_maybeWaypoint": { "_name": "m", "_target": "Stage/Hand" }, "_maybeCount": null
    }],
    "children": [{ "name": "Hand", "components": [{ "type": "Probe", "enabled": false }] }]
  })");
  ASSERT_TRUE(result.Ok()) << result.error;
  SceneObject& stage = *result.Root();
  EXPECT_EQ(stage.Tag(), "Root");
  EXPECT_EQ(scene.Layers().Name(stage.Layer()), "Placement");
  EXPECT_EQ(stage.LocalPosition(), (Vec3{1, 2, 3}));
  // A single number for rotation is the angle about z. Two numbers for scale leave z at 1, since 0
  // would flatten the object.
  EXPECT_EQ(stage.LocalEulerAngles(), (Vec3{0, 0, 90}));
  EXPECT_EQ(stage.LocalScale(), (Vec3{2, 3, 1}));
  auto* e = stage.GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  SceneObject* hand = stage.FindChild("Hand");
  EXPECT_TRUE(e->_flag);
  EXPECT_EQ(e->_count, -7);
  // 5000000000 is above 4294967295, the largest unsigned 32-bit value, so a 32-bit step anywhere
  // on the way would lose it.
  EXPECT_EQ(e->_big, 5000000000);
  EXPECT_FLOAT_EQ(e->_speed, 1.5f);
  EXPECT_EQ(e->_label, "hi");
  EXPECT_EQ(e->_offset, (Vec2{1, 2}));
  EXPECT_EQ(e->_where, (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(e->_tint.r, 1.0f);
  // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(e->_tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(e->_mode, test::Mode::Swing);
  EXPECT_EQ(e->_other.Get(), hand);
  EXPECT_EQ(e->_probe.Get(), hand->GetComponent<Probe>());
  EXPECT_FALSE(hand->GetComponent<Probe>()->Enabled());
  EXPECT_THAT(e->_list, ::testing::ElementsAre(1, 2, 3));
  ASSERT_EQ(e->_objects.size(), 3u);
  EXPECT_EQ(e->_objects[0].Get(), &stage);
  // A null in a list keeps its place as an unassigned reference, so the list still has three
  // entries.
  EXPECT_FALSE(e->_objects[1].IsAssigned());
  EXPECT_EQ(e->_waypoints.at(0)._target.Get(), hand);
  ASSERT_TRUE(e->_maybeWaypoint.has_value());
  EXPECT_EQ(e->_maybeWaypoint->_target.Get(), hand);
  EXPECT_FALSE(e->_maybeCount.has_value());
  EXPECT_TRUE(stage.ActiveInHierarchy());
  EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(SceneFiles, LoadsTemplatesOnceAndCopiesThem) {
  auto result = loader.LoadFile(ROPEWRAP_SOURCE_DIR "/tests/fixtures/scenes/main_scene.json");
  ASSERT_TRUE(result.Ok()) << result.error;
  ASSERT_EQ(result.roots.size(), 2u);
  auto* game = result.roots[0]->GetComponent<Everything>();
  ObjectRef stageTemplate = game->_objects.at(0);
  ASSERT_TRUE(stageTemplate);
  EXPECT_TRUE(stageTemplate->IsTemplate());
  EXPECT_EQ(scene.Roots().size(), 2u);

  ObjectRef copy = scene.Instantiate(stageTemplate);
  auto* e = copy->GetComponent<Everything>();
  EXPECT_EQ(e->_label, "from a file");
  // The reference must lead to the pin inside this copy, not the template's. FindPath starts below
  // the copy, so the path omits the copy's own name.
  EXPECT_EQ(e->_other.Get(), copy->FindPath("Pins/PinA"));
  EXPECT_EQ(copy->FindPath("Pins/PinA")->Position(), (Vec3{1, 2, 0}));
}

// Parsed ahead on a thread, a file and the templates it names load as they would from their
// text; a file changed since it was parsed is read again, never taken stale.
TEST_F(SceneFiles, FilesParsedAheadLoadAsTheyReadNow) {
  test::TempDir dir;
  dir.Write("stage.json", R"({"name": "Stage", "components": [{"type": "Everything",
      "_label": "as parsed"}]})");
  const auto main = dir.Write("main.json", R"({"name": "Game", "components": [{"type":
      "Everything", "_objects": [{"template": "stage.json"}]}]})");
  SceneParseAhead ahead(main);
  // Without the wait the thread might read stage.json only after the edit below, and the test
  // could pass without ever meeting stale data.
  ahead.Wait();
  dir.Write("stage.json", R"({"name": "Stage", "components": [{"type": "Everything",
      "_label": "edited since"}]})");
  loader.UseParsedAhead(&ahead);
  auto result = loader.LoadFile(main);
  ASSERT_TRUE(result.Ok()) << result.error;
  ObjectRef stage = result.roots[0]->GetComponent<Everything>()->_objects.at(0);
  EXPECT_EQ(stage->GetComponent<Everything>()->_label, "edited since");
  EXPECT_EQ(result.roots[0]->Name(), "Game");
}

struct BadFile : rw::test::NamedCase {
  const char* text;
  const char* message;
};

class BadSceneFiles : public SceneFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneFiles, FailWithOneMessageAndLeaveNothing) {
  const BadFile& bad = GetParam();
  // uniqueNames is on for the whole table; "DuplicateInStage" needs it, as its two pins have
  // different parents and so do not clash as siblings.
  auto result = Load(bad.text, {.uniqueNames = true});
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(result.error, bad.message);
  // ElementsAre with one entry also demands that nothing else was logged, so a bad file gives a
  // single error line.
  EXPECT_THAT(capture.Errors(), ::testing::ElementsAre("scene file " + std::string(bad.message)));
  EXPECT_TRUE(scene.Roots().empty());
  EXPECT_TRUE(result.roots.empty());
}

// Apart from the syntax row, a message gives the file, the object's path, the field and the
// reason. The syntax row gives a position instead: in its third line, two spaces and "tag" take
// columns 1 to 7, a space column 8 and "x" columns 9 to 11, so column 11 is the end of the
// unexpected string. In "DuplicateInStage" the later pin in the text, 'Stage/Pin', is blamed, not
// the one under A.
INSTANTIATE_TEST_SUITE_P(
    Classes, BadSceneFiles,
    ::testing::Values(
        BadFile{"Syntax", "{\n  \"name\": \"Stage\",\n  \"tag\" \"x\"\n}",
                "test.json: syntax error at line 3, column 11: syntax error while parsing object "
                "separator - unexpected string literal; expected ':'"},
        BadFile{
            "UnknownComponent",
            R"({"name": "Stage", "children": [{"name": "Pin", "components": [{"type": "Magnet"}]}]})",
            "test.json: object 'Stage/Pin': field 'Magnet': unknown component type"},
        BadFile{"UnknownField",
                R"({"name": "Stage", "components": [{"type": "Everything", "_sped": 2}]})",
                "test.json: object 'Stage': field 'Everything._sped': unknown field"},
        BadFile{"UnknownObjectKey", R"({"name": "Stage", "colour": 2})",
                "test.json: object 'Stage': field 'colour': unknown field"},
        BadFile{"WrongType",
                R"({"name": "Stage", "components": [{"type": "Everything", "_speed": "fast"}]})",
                "test.json: object 'Stage': field 'Everything._speed': expected a number, got the "
                "text \"fast\""},
        BadFile{"FractionForInteger",
                R"({"name": "Stage", "components": [{"type": "Everything", "_count": 1.5}]})",
                "test.json: object 'Stage': field 'Everything._count': expected a whole number, "
                "got the number 1.5"},
        BadFile{
            "WrongTypeInList",
            R"({"name": "Stage", "components": [{"type": "Everything", "_waypoints": [{"_offset": [1]}]}]})",
            "test.json: object 'Stage': field 'Everything._waypoints[0]._offset': expected a "
            "list of 2 numbers, got a list"},
        BadFile{
            "BadEnum",
            R"({"name": "Stage", "components": [{"type": "Everything", "_mode": "Spin"}]})",
            "test.json: object 'Stage': field 'Everything._mode': expected one of Slide, Swing, "
            "got the text \"Spin\""},
        BadFile{
            "ReferenceLeadsNowhere",
            R"({"name": "Stage", "components": [{"type": "Everything", "_other": "Stage/Hand"}]})",
            "test.json: object 'Stage': field 'Everything._other': the reference 'Stage/Hand' "
            "leads nowhere"},
        BadFile{"ReferenceWithoutTheComponent",
                R"({"name": "Stage", "components": [{"type": "Everything", "_probe": "Stage"}]})",
                "test.json: object 'Stage': field 'Everything._probe': the object 'Stage' has no "
                "Probe"},
        BadFile{"DuplicateSibling",
                R"({"name": "Stage", "children": [{"name": "Pin"}, {"name": "Pin"}]})",
                "test.json: object 'Stage/Pin': field 'name': duplicate name among siblings"},
        BadFile{
            "DuplicateInStage",
            R"({"name": "Stage", "children": [{"name": "A", "children": [{"name": "Pin"}]}, {"name": "Pin"}]})",
            "test.json: object 'Stage/Pin': field 'name': duplicate name; names must be unique "
            "in this file"},
        BadFile{
            "MissingTemplate",
            R"({"name": "Stage", "components": [{"type": "Everything", "_other": {"template": "nope.json"}}]})",
            "test.json: object 'Stage': field 'Everything._other': template 'nope.json' did not "
            "load (nope.json: cannot be read)"}),
    rw::test::CaseName());

}  // namespace
}  // namespace rw
