/*
 * Checks the colour palette from its JSON text to its use. Broken texts must be refused with an
 * exact message, scene files must turn colour names into values, and a shared palette must follow
 * changes to its file. The game's own palette is also measured: each pair listed as apart goes
 * from sRGB to linear light, through a simulation of deuteranopia, into Lab, where the distance
 * between the two colours has to reach a minimum.
 */
#include "platform/scene/palette.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"
#include "support/test_components.hpp"

#ifndef ROPEWRAP_SOURCE_DIR
// Without a path from the build, the palette is looked for under the current directory, so the
// test then has to run from the source root. The value must be a string literal, as it is joined
// to another one below.
#define ROPEWRAP_SOURCE_DIR "."
#endif

namespace rw {
namespace {

// The base is the first element of the aggregate, so the first string in each case below goes to
// NamedCase and the other two to text and message.
struct BadPalette : rw::test::NamedCase {
  const char* text;
  const char* message;
};

class BadPalettes : public ::testing::TestWithParam<BadPalette> {};

TEST_P(BadPalettes, AreRefusedWithOneLine) {
  std::string error;
  EXPECT_FALSE(Palette::Parse(GetParam().text, error));
  // The whole message is compared, so a change of wording in the parser has to be made here too.
  // Entries are quoted with their keys sorted: an entry written name first comes back hex first.
  EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPalettes,
    ::testing::Values(
        BadPalette{"NotJson", "[1]", "not a JSON object"},
        BadPalette{"Syntax", "{",
                   "syntax error at line 1, column 1: syntax error while parsing object key - "
                   "unexpected end of input; expected string literal"},
        BadPalette{"NameNotText", R"({"colours": [{"name": 5, "hex": "#000000"}]})",
                   "colour {\"hex\":\"#000000\",\"name\":5} needs a name and a hex \"#rrggbb\""},
        BadPalette{"ApartNotList",
                   R"({"colours": [{"name": "ink", "hex": "#000000"}], "apart": "ink"})",
                   "'apart' must be a list of colour name pairs"},
        BadPalette{"NoColours", R"({"colours": []})",
                   "'colours' must be a list of {\"name\", \"hex\", \"for\"}"},
        BadPalette{"NineColours",
                   R"({"colours": [{"name":"a","hex":"#000000"},{"name":"b","hex":"#000000"},
                   {"name":"c","hex":"#000000"},{"name":"d","hex":"#000000"},
                   {"name":"e","hex":"#000000"},{"name":"f","hex":"#000000"},
                   {"name":"g","hex":"#000000"},{"name":"h","hex":"#000000"},
                   {"name":"i","hex":"#000000"}]})",
                   "holds 9 colours; the game keeps to 8"},
        BadPalette{"BadHex", R"({"colours": [{"name": "ink", "hex": "#12345"}]})",
                   "colour {\"hex\":\"#12345\",\"name\":\"ink\"} needs a name and a hex "
                   "\"#rrggbb\""},
        BadPalette{
            "Twice",
            R"({"colours": [{"name": "ink", "hex": "#000000"}, {"name": "ink", "hex": "#ffffff"}]})",
            "the colour 'ink' is named twice"},
        BadPalette{"ApartUnknown",
                   R"({"colours": [{"name": "ink", "hex": "#000000"}], "apart": [["ink", "sky"]]})",
                   "'apart' entry [\"ink\",\"sky\"] must name two colours of the palette"}),
    rw::test::CaseName());

// Scene files name palette colours; the palette is found next to or above the file.
struct PaletteNames : ::testing::Test {
  // The palette lies in dir while the tests load from dir/stages, which has none, so a name
  // resolves there only if the search goes up a folder.
  PaletteNames() {
    registry.Register<test::Everything>();
    std::ofstream(dir / "palette.json")
        << R"({"colours": [{"name": "rope", "hex": "#ff0000"}, {"name": "sky", "hex": "#0000ff"}]})";
    std::filesystem::create_directory(dir / "stages");
  }
  // The tint is pasted in as raw JSON, so a plain name must bring its own quotes, as in
  // R"("rope")". The search for the palette starts at base; "stage.json" is the name that errors
  // carry.
  SceneFileResult Load(const std::string& tint, const std::filesystem::path& base) {
    return loader.LoadText(
        R"({"name": "S", "components": [{"type": "Everything", "_tint": )" + tint + "}]}",
        "stage.json", {}, base);
  }
  test::TempDir dir;
  log::Capture capture;
  ComponentRegistry registry;
  Scene scene;
  // Built from scene and registry, so it has to stay declared after them: members are initialised
  // in the order they are declared.
  SceneLoader loader{scene, registry};
};

TEST_F(PaletteNames, ANameOrANameWithAlphaReadsThePaletteAboveTheFile) {
  auto plain = Load(R"("rope")", dir / "stages");
  ASSERT_TRUE(plain.Ok()) << plain.error;
  EXPECT_EQ(plain.Root()->GetComponent<test::Everything>()->_tint, (ColorRgba{1, 0, 0, 1}));
  // The second number is the alpha: #0000ff with 0.25 becomes (0, 0, 1, 0.25), while a bare name
  // gets alpha 1.
  auto seeThrough = Load(R"(["sky", 0.25])", dir / "stages");
  ASSERT_TRUE(seeThrough.Ok()) << seeThrough.error;
  EXPECT_EQ(seeThrough.Root()->GetComponent<test::Everything>()->_tint,
            (ColorRgba{0, 0, 1, 0.25f}));
}

TEST_F(PaletteNames, AnUnknownNameOrAMissingPaletteFailsTheFile) {
  EXPECT_EQ(Load(R"("gold")", dir / "stages").error,
            "stage.json: object 'S': field 'Everything._tint': no palette colour named 'gold' (the "
            "palette has rope, sky)");
  // A folder of its own, because dir holds a palette that would satisfy the search.
  test::TempDir elsewhere;
  EXPECT_EQ(Load(R"("rope")", elsewhere.Path()).error,
            "stage.json: object 'S': field 'Everything._tint': the colour name 'rope' needs a "
            "palette.json in the assets folder");
  EXPECT_TRUE(scene.Roots().empty());
}

// Undoes the sRGB transfer curve for one channel in 0..1: a straight line near black, a power
// curve above it. 0.5 becomes about 0.214; 0 and 1 stay as they are.
double Linear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
std::array<double, 3> ToLinear(const ColorRgba& c) {
  return {Linear(c.r), Linear(c.g), Linear(c.b)};
}
// Machado, Oliveira and Fernandes (2009), deuteranopia at full severity, on linear RGB.
std::array<double, 3> SimulateDeuteranopia(const ColorRgba& c) {
  const auto [r, g, b] = ToLinear(c);
  // Each row sums to 1 within rounding, so greys come out unchanged. Saturated colours can leave
  // 0..1: pure blue gets a red of -0.228.
  return {0.367322 * r + 0.860646 * g - 0.227968 * b, 0.280085 * r + 0.672501 * g + 0.047413 * b,
          -0.011820 * r + 0.042940 * g + 0.968881 * b};
}
// Takes linear RGB, not the stored sRGB values. The clamp brings simulated colours back into the
// displayable range before the conversion. X and Z are divided by those of the white point, whose
// Y is 1, so white gives L = 100 with a and b close to 0.
std::array<double, 3> LinearToLab(std::array<double, 3> rgb) {
  for (double& v : rgb) v = std::clamp(v, 0.0, 1.0);
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  // The straight piece takes over near black, where the cube root is too steep. At t = 0 it gives
  // 16/116, which makes L exactly 0 for black.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
double DeltaE(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(GamePalette, EveryPairToTellApartStaysApartForDeuteranopia) {
  // CIE76 distance in Lab; about 2 is a just noticeable difference, 20 reads as another colour.
  constexpr double kMinDistance = 20;
  std::string error;
  auto palette = Palette::Load(ROPEWRAP_SOURCE_DIR "/assets/palette.json", error);
  ASSERT_TRUE(palette) << error;
  // With no pairs the loop below would check nothing and the test would pass.
  ASSERT_FALSE(palette->ApartPairs().empty());
  std::ostringstream report;
  report << std::fixed << std::setprecision(1);
  for (const auto& [a, b] : palette->ApartPairs()) {
    // Find is dereferenced unchecked. This rests on the parser refusing a pair that names an
    // unknown colour, the ApartUnknown case above.
    const ColorRgba ca = palette->Find(a)->colour, cb = palette->Find(b)->colour;
    const double normal = DeltaE(LinearToLab(ToLinear(ca)), LinearToLab(ToLinear(cb)));
    const double deutan =
        DeltaE(LinearToLab(SimulateDeuteranopia(ca)), LinearToLab(SimulateDeuteranopia(cb)));
    report << "  " << a << " / " << b << ": " << normal << " normal, " << deutan
           << " deuteranopia\n";
    // The normal distance is reported but not judged; the limit applies to the simulated one.
    EXPECT_GE(deutan, kMinDistance) << a << " and " << b << " look alike to a deuteranope";
  }
  std::cout << "palette distances (CIE76):\n" << report.str();
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

// Read once for everyone who asks, and read again once the file has changed.
TEST(PaletteFile, SharedUntilTheFileChanges) {
  test::TempDir dir;
  const auto file =
      dir.Write("palette.json", R"({"colours": [{"name": "ink", "hex": "#000000"}]})");
  std::string error;
  const auto first = Palette::LoadShared(file, error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(Palette::LoadShared(file, error), first);
  // Each write differs in length from the one before, so the change shows in the file's size even
  // when the time stamps are equal.
  dir.Write("palette.json", R"({"colours": [{"name": "ink", "hex": "#000000"},
                                            {"name": "sky", "hex": "#88ccff"}]})");
  const auto changed = Palette::LoadShared(file, error);
  ASSERT_TRUE(changed) << error;
  EXPECT_NE(changed, first);
  EXPECT_TRUE(changed->Find("sky"));
  dir.Write("palette.json", "not a palette, and longer than the last one was");
  // A file that has gone bad gives a failure, not the last good palette.
  EXPECT_FALSE(Palette::LoadShared(file, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace rw
