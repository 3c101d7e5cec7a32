/*
 * Checks two helpers of the rope without a stage: the text forms of a set of hand sides, and the
 * four corners of the thin rectangle around a rope segment. Corners are compared one by one, so
 * the cases fix their order as well as their place: start and end on the left of the direction,
 * then end and start on the right.
 */
#include <gtest/gtest.h>

#include "game/rope/hand_collision_kind.hpp"
#include "game/rope/rope_geometry.hpp"
#include "support/named_case.hpp"

namespace rw::game {
namespace {

TEST(HandCollisionKindText, NamesAndBase2Digits) {
  using K = HandCollisionKind;
  EXPECT_EQ(ToString(K::None), "None");
  EXPECT_EQ(ToString(K::Bottom), "Bottom");
  // Names come out in a fixed order, not in the order in which the sides were combined.
  EXPECT_EQ(ToString(K::Right | K::Up | K::Left), "Up, Left, Right");
  EXPECT_EQ(Base2Text(0), "0");
  EXPECT_EQ(Base2Text(5), "101");
  EXPECT_EQ(Base2Text(K::Left), "100");
  EXPECT_EQ(Base2Text(K::Up | K::Bottom | K::Left | K::Right), "1111");
  // The complement covers all 32 bits; leading zeros are otherwise dropped.
  EXPECT_EQ(Base2Text(~K::Left), "11111111111111111111111111111011");
}

struct SegmentCase : rw::test::NamedCase {
  Vec2 a, b;
  std::array<Vec2, 4> polygon;
};

class RopeSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(RopeSegments, GetTheThinRectangleAlongThem) {
  const SegmentCase& c = GetParam();
  const auto polygon = RopeSegmentPolygon(c.a, c.b);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(polygon[i].x, c.polygon[i].x, 1e-4f) << "corner " << i;
    EXPECT_NEAR(polygon[i].y, c.polygon[i].y, 1e-4f) << "corner " << i;
  }
}

// On a 45 degree line the half width of 0.05 splits evenly into x and y.
constexpr float k = 0.0353553f;  // 0.05 / sqrt(2)

// The nearly vertical segment must give the same corners as an exact one. A segment of zero length
// has no direction, yet yields a square of side 0.1 around its point.
INSTANTIATE_TEST_SUITE_P(
    Cases, RopeSegments,
    ::testing::Values(
        SegmentCase{
            "Horizontal", {0, 0}, {2, 0}, {{{0, 0.05f}, {2, 0.05f}, {2, -0.05f}, {0, -0.05f}}}},
        SegmentCase{
            "VerticalUp", {0, 0}, {0, 1}, {{{-0.05f, 0}, {-0.05f, 1}, {0.05f, 1}, {0.05f, 0}}}},
        SegmentCase{
            "VerticalDown", {0, 1}, {0, 0}, {{{0.05f, 1}, {0.05f, 0}, {-0.05f, 0}, {-0.05f, 1}}}},
        SegmentCase{
            "Diagonal", {0, 0}, {1, 1}, {{{-k, k}, {1 - k, 1 + k}, {1 + k, 1 - k}, {k, -k}}}},
        SegmentCase{"NearlyVertical",
                    {0, 0},
                    {1e-30f, 1},
                    {{{-0.05f, 0}, {-0.05f, 1}, {0.05f, 1}, {0.05f, 0}}}},
        SegmentCase{"ZeroLength",
                    {1, 1},
                    {1, 1},
                    {{{0.95f, 1.05f}, {1.05f, 1.05f}, {1.05f, 0.95f}, {0.95f, 0.95f}}}}),
    rw::test::CaseName());

}  // namespace
}  // namespace rw::game
