// Hostile and broken scene files: each is refused with one line naming the file, the object
// and the field, and leaves nothing behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log/log.hpp"
#include "platform/physics/physics_registry.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "support/temp_dir.hpp"
#include "support/test_components.hpp"

namespace rw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct SceneFileLimits : ::testing::Test {
  SceneFileLimits() {
    RegisterRenderComponents(registry);
    // At most one to an object, which is what refuses the doubled Everything below; Probe is
    // registered without that limit, so two of them load.
    registry.Register<test::Everything>(ComponentRegistry::PerObject::One);
    registry.Register<test::Probe>();
  }
  // The error of a refused load, after checking that it was the only line and left nothing.
  std::string Refused(const SceneFileResult& result) {
    EXPECT_FALSE(result.Ok());
    // The log must hold exactly this line, so anything logged earlier in the test and not cleared
    // fails the check too.
    EXPECT_THAT(capture.Texts(), ElementsAre("scene file " + result.error));
    // Looks at the whole scene, not just this load: a test that has loaded something successfully
    // must destroy it before calling Refused.
    EXPECT_TRUE(scene.Roots().empty());
    // Lets the next call in a loop of cases see its own line alone.
    capture.Clear();
    return result.error;
  }
  // Puts the fields into a SpriteRenderer on the child Star, so errors name the object
  // 'Stage/Star'. They follow a comma and must therefore be at least one JSON member.
  std::string Sprite(const std::string& fields) {
    return R"({"name": "Stage", "children": [{"name": "Star", "components": [{"type": "SpriteRenderer", )" +
           fields + "}]}]}";
  }
  log::Capture capture;
  ComponentRegistry registry;
  Scene scene;
  SceneLoader loader{scene, registry};
  test::TempDir dir;
};

// Nests the given number of objects, each the one child of the last. Children(2) gives {"name":
// "o0", "children": [{"name": "o1", "children": []}]}.
std::string Children(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += R"({"name": "o)" + std::to_string(i) + R"(", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

TEST_F(SceneFileLimits, AuthoredValuesOutsideTheirRangeNameFileObjectAndField) {
  // Limits of several layers, each with a value that passes the layers before it. 1e400 does not
  // fit a double; 1e308 does, but lies beyond the general 1000000; a size of 20000 is within that
  // but beyond the field's own 10000. Children(100) opens two brackets per object, 200 levels in
  // all, so it stays under the 256 for nesting and meets the limit of 64 objects. Errors found
  // while reading the JSON itself carry no object path.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"name": "Stage", "position": [1e400, 0]})",
       "test.json: the number 1e400 is beyond the range of a double"},
      {R"({"name": "Stage", "components": [{"type": "Everything", "_speed": 1, "_speed": 2}]})",
       "test.json: the key \"_speed\" appears twice in 'components[0]'"},
      {R"({"name": "Stage", "components": [{"type": "Everything", "_list": )" +
           std::string(300, '[') + std::string(300, ']') + "}]}",
       "test.json: nesting deeper than 256 levels"},
      {Children(100), "field 'children': objects nested deeper than 64 levels"},
      {Sprite(R"("_sprite": {"shape": "Star", "sides": 2000000000})"),
       "test.json: object 'Stage/Star': field 'SpriteRenderer._sprite.sides': must be between 3 "
       "and 1000, got 2000000000"},
      {Sprite(R"("_sprite": {"shape": "Polygon", "sides": 50000000})"),
       "field 'SpriteRenderer._sprite.sides': must be between 3 and 1000"},
      {Sprite(R"("_size": [1e308, 1])"),
       "test.json: object 'Stage/Star': field 'SpriteRenderer._size': expected a list of 2 "
       "numbers within -1000000..1000000, got a list"},
      {Sprite(R"("_size": [1, 20000])"),
       "field 'SpriteRenderer._size': must be between -10000 and 10000, got 20000"},
      {R"({"name": "Stage", "children": [{"name": "Far", "position": [0, 1e308]}]})",
       "test.json: object 'Stage/Far': field 'position': expected a list of 2 or 3 numbers "
       "within -1000000..1000000, got a list"},
      {R"({"name": "Stage", "scale": 1e39})", "field 'scale': expected a number or a list"},
      {R"({"name": "Cam", "components": [{"type": "Camera", "_orthographicSize": 0}]})",
       "test.json: object 'Cam': field 'Camera._orthographicSize': must be between 0.01 and "
       "10000, got 0"},
      {R"({"name": "Cam", "components": [{"type": "Camera", "_orthographicSize": -5}]})",
       "field 'Camera._orthographicSize': must be between 0.01 and 10000, got -5"},
      {R"({"name": "Cam", "components": [{"type": "Camera", "_orthographicSize": 1e39}]})",
       "field 'Camera._orthographicSize': expected a number within -1000000..1000000"},
      {R"({"name": "Stage", "components": [{"type": "Everything", "_count": 1e300}]})",
       "field 'Everything._count': expected a whole number"},
      {R"({"name": "Stage", "components": [{"type": "Everything"}, {"type": "Everything"}]})",
       "test.json: object 'Stage': field 'Everything': a second Everything on one object"},
  };
  for (const auto& [text, message] : cases)
    EXPECT_THAT(Refused(loader.LoadText(text, "test.json")), HasSubstr(message)) << text;
  // Many of a type that allows it, and the limits themselves, load.
  auto ok = loader.LoadText(
      R"({"name": "Stage", "position": [1000000, -1000000], "components": [{"type": "Probe"}, {"type": "Probe"}],
          "children": [{"name": "Cam", "components": [{"type": "Camera", "_orthographicSize": 10000}]}]})",
      "test.json");
  EXPECT_TRUE(ok.Ok()) << ok.error;
  // The limit is inclusive: 64 objects deep still loads.
  ok = loader.LoadText(Children(64), "deep.json");
  EXPECT_TRUE(ok.Ok()) << ok.error;
}

TEST_F(SceneFileLimits, TemplatesStayInsideTheFolderAndNeverComeBackToAFileOnTheChain) {
  // Writes a scene file whose one component refers to another file as a template. The stream is a
  // temporary, so the file is closed and complete when the statement ends.
  auto write = [&](const std::string& name, const std::string& templateRef) {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name)
        << R"({"name": ")" << std::filesystem::path(name).stem().string()
        << R"(", "components": [{"type": "Everything", "_other": {"template": ")" << templateRef
        << R"("}}]})";
  };
  std::filesystem::create_directories(dir / "assets/stages");
  write("assets/self.json", "self.json");
  write("assets/a.json", "b.json");
  write("assets/b.json", "a.json");
  write("assets/main.json", "stages/stage.json");
  // A reference is resolved from the folder of the file that holds it, so this one leads back to
  // assets/main.json. Going up is no error in itself, since the path stays inside assets, and the
  // cycle is what gets reported.
  write("assets/stages/stage.json", "../main.json");
  write("assets/up.json", "../outside.json");
  // The file has to exist, so that up.json and link.json are refused for where their target lies
  // and not because it is absent.
  write("outside.json", "x.json");
  write("assets/passwd.json", "/etc/passwd");
  write("assets/zero.json", "/dev/zero");
  write("assets/link.json", "stages/link.json");
  // The link's own path is inside assets and its target is not, so comparing path text would let
  // it through; the link has to be followed first.
  std::filesystem::create_symlink(dir / "outside.json", dir / "assets/stages/link.json");

  const std::pair<std::string, std::string> cases[] = {
      {"self.json", "template cycle: self.json -> self.json"},
      {"a.json", "template cycle: a.json -> b.json -> a.json"},
      {"main.json", "template cycle: main.json -> stages/stage.json -> main.json"},
      {"up.json", "template '../outside.json' lies outside the folder"},
      {"passwd.json", "template '/etc/passwd' lies outside the folder"},
      {"zero.json", "template '/dev/zero' lies outside the folder"},
      {"link.json", "template 'stages/link.json' lies outside the folder"},
  };
  for (const auto& [file, message] : cases) {
    // The folder that templates must stay in is assets here, the one holding the loaded file, not
    // the temporary folder around it.
    const std::string error = Refused(loader.LoadFile(dir / "assets" / file));
    EXPECT_THAT(error, HasSubstr(message)) << file;
    EXPECT_THAT(error, HasSubstr("field 'Everything._other'")) << file;
  }
}

// Colliders of every kind count together, over the whole file; each file counts on its own.
TEST_F(SceneFileLimits, AFileHoldsABoundedNumberOfColliders) {
  RegisterPhysicsComponents(registry);
  // One limit of 3 for the three types taken together, not 3 of each.
  registry.LimitPerFile({"BoxCollider2D", "CircleCollider2D", "PolygonCollider2D"}, "colliders", 3);
  // Exactly at the limit: a box on Stage, a circle and a box on Wall. The RigidBody2D is not in
  // the limited list and adds nothing.
  const std::string three =
      R"({"name": "Stage", "components": [{"type": "BoxCollider2D"}, {"type": "RigidBody2D"}],
          "children": [{"name": "Wall", "components": [{"type": "CircleCollider2D"}, {"type": "BoxCollider2D"}]}]})";
  EXPECT_TRUE(loader.LoadText(three, "a.json").Ok());
  // Six colliders are now in the scene and the load still passes, because the count starts again
  // with each file.
  EXPECT_TRUE(loader.LoadText(three, "b.json").Ok());
  // Refused expects an empty scene, so the two loaded stages have to go first.
  for (const ObjectRef& root : scene.Roots()) scene.Destroy(root);
  std::string four = three;
  // The first "]}]}" in the text closes Wall's component list, so the fourth collider lands on
  // Wall, and the error names 'Stage/Wall' and the type that went over.
  four.insert(four.find("]}]}"), R"(, {"type": "PolygonCollider2D"})");
  EXPECT_EQ(Refused(loader.LoadText(four, "test.json")),
            "test.json: object 'Stage/Wall': field 'PolygonCollider2D': more than 3 colliders in "
            "one file");
}

// A component type from the file is quoted in the error: its newline and ESC stay inside the
// one line instead of forging a line of the store's or clearing the terminal.
TEST_F(SceneFileLimits, ARefusedTypeNameCannotSplitOrForgeTheErrorLine) {
  const auto result = loader.LoadText(
      R"({"name": "Stage", "components": [{"type": "X\n[info] store: reset\u001b[2J"}]})",
      "test.json");
  EXPECT_FALSE(result.Ok());
  EXPECT_THAT(capture.Texts(),
              ElementsAre("scene file test.json: object 'Stage': field 'X\\n[info] store: "
                          "reset\\x1b[2J': unknown component type"));
}

TEST_F(SceneFileLimits, OnlyRegularFilesOfBoundedSizeAreRead) {
  // A device that never ends has to be turned away by its kind, before any attempt to read it to
  // the end.
  EXPECT_THAT(Refused(loader.LoadFile("/dev/zero")), HasSubstr("/dev/zero: is not a regular file"));
  {
    std::ofstream big(dir / "big.json");
    // The tag alone is as long as the limit, so the JSON around it takes the file just over. The
    // block closes the stream, so all of it is written before the load.
    big << R"({"name": "Big", "tag": ")" << std::string(SceneLoader::kMaxFileBytes, 'x') << "\"}";
  }
  EXPECT_THAT(Refused(loader.LoadFile(dir / "big.json")),
              HasSubstr("more than the 8 MB a scene file may hold"));
}

}  // namespace
}  // namespace rw
