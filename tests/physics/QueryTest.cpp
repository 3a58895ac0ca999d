/*
 * Checks line casts, ray casts and circle, area and point overlaps against one small scene whose
 * shapes sit at known places, so each expected hit can be worked out by hand. The PhysicsQueries
 * fixture loads that scene before each test, and the parameterized suites derive from it and add a
 * table of cases. Queries take no world argument, so the fixture's world and scene must exist
 * before the first one. One test builds its own runtime and world instead, to vary the order in
 * which objects are made. Results are compared by object name, with "none" for no hit.
 */
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>
#include <ostream>
#include <string>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"

using engine::Physics2D;
using engine::Vector2;

namespace {

// Queries take a bit set of layers, not a layer number: kThing is 9, so its mask is 512. Mask(0)
// is 1 and selects the Default layer, where Edge lies.
constexpr int Mask(int layer) { return 1 << layer; }

// Near: a 1 m box at x = 3 (Thing). Far: a 1 m box at x = 6 (Ground). Edge: a floor segment at
// y = -2 (Default). Straddle: a 1 m box across the floor at x = 8 (Thing). Ball: a circle of
// radius 0.5 at (-5, 4) (Thing).
class PhysicsQueries : public test::PhysicsTest {
protected:
    // The boxes and the ball give no size, so the expected numbers below rely on the collider
    // defaults. Near covers x 2.5 to 3.5, Far 5.5 to 6.5, and Straddle 7.5 to 8.5 with y from -2.5
    // to -1.5, which keeps it off the lines cast along y = 0.
    void SetUp() override {
        Load(R"({"objects": [
            {"name": "Near", "layer": "Thing", "position": [3, 0], "components": [{"type": "BoxCollider2D"}]},
            {"name": "Far", "layer": "Ground", "position": [6, 0], "components": [{"type": "BoxCollider2D"}]},
            {"name": "Edge", "components": [{"type": "EdgeCollider2D", "points": [[-10, -2], [10, -2]]}]},
            {"name": "Straddle", "layer": "Thing", "position": [8, -2], "components": [{"type": "BoxCollider2D"}]},
            {"name": "Ball", "layer": "Thing", "position": [-5, 4], "components": [{"type": "CircleCollider2D"}]}
        ]})");
    }
    static std::string NameOf(const std::optional<engine::RaycastHit2D>& hit) {
        return hit ? hit->collider->gameObject().name() : std::string("none");
    }
};

// One cast and its expected result. When expected is "none", the fraction, point and normal are
// never compared, so those rows leave them zero or empty.
struct LineCase {
    const char* name;
    Vector2 from, to;
    int mask;
    bool nearIsTrigger;
    bool queriesHitTriggers;
    const char* expected;
    float fraction;
    Vector2 point, normal;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class LineCasts : public PhysicsQueries, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineCasts, ReportTheNearestAcceptedHit) {
    const LineCase& c = GetParam();
    // Both trigger settings must be in place before the cast: a trigger counts as a hit only while
    // the project lets queries see triggers.
    rt->project().queriesHitTriggers = c.queriesHitTriggers;
    Find("Near")->GetComponent<engine::Collider2D>()->SetIsTrigger(c.nearIsTrigger);
    const auto hit = Physics2D::Linecast(c.from, c.to, c.mask);
    ASSERT_EQ(NameOf(hit), c.expected);
    // The names already matched, so an empty hit here is the expected "none", and returning keeps
    // the checks below from reading an empty optional.
    if (!hit) return;
    EXPECT_NEAR(hit->fraction, c.fraction, 1e-4f);
    // The distance is the fraction times the length of the line: 0.25 of a 10 m line is 2.5 m.
    EXPECT_NEAR(hit->distance, c.fraction * Vector2::Distance(c.from, c.to), 1e-3f);
    EXPECT_NEAR(hit->point.x, c.point.x, 1e-3f);
    EXPECT_NEAR(hit->point.y, c.point.y, 1e-3f);
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f);
}

constexpr int kAll = Physics2D::kAllLayers;

INSTANTIATE_TEST_SUITE_P(Physics, LineCasts,
    ::testing::Values(
        LineCase{"NearestFirst", {0, 0}, {10, 0}, kAll, false, true, "Near", 0.25f, {2.5f, 0}, {-1, 0}},
        LineCase{"NearestFromTheOtherSide", {10, 0}, {0, 0}, kAll, false, true, "Far", 0.35f, {6.5f, 0}, {1, 0}},
        LineCase{"MaskSkipsTheNearOne", {0, 0}, {10, 0}, Mask(test::kGround), false, true, "Far", 0.55f, {5.5f, 0}, {-1, 0}},
        LineCase{"MaskWithNothingOnIt", {0, 0}, {10, 0}, Mask(test::kPlayer), false, true, "none", 0, {}, {}},
        LineCase{"StopsShortOfEverything", {0, 0}, {2, 0}, kAll, false, true, "none", 0, {}, {}},
        LineCase{"StartInsideHitsAtTheStart", {3, 0.2f}, {10, 0.2f}, kAll, false, true, "Near", 0.0f, {3, 0.2f}, {-1, 0}},
        LineCase{"StartInsideAMaskedOutCollider", {3, 0}, {10, 0}, Mask(test::kGround), false, true, "Far", 0.3571f,
                 {5.5f, 0}, {-1, 0}},
        LineCase{"TriggersSeenWhenTheProjectSaysSo", {0, 0}, {10, 0}, kAll, true, true, "Near", 0.25f, {2.5f, 0}, {-1, 0}},
        LineCase{"TriggersIgnoredOtherwise", {0, 0}, {10, 0}, kAll, true, false, "Far", 0.55f, {5.5f, 0}, {-1, 0}},
        LineCase{"StartInsideAnIgnoredTrigger", {3, 0}, {10, 0}, kAll, true, false, "Far", 0.3571f, {5.5f, 0}, {-1, 0}},
        LineCase{"EdgeFromAbove", {0, 0}, {0, -5}, kAll, false, true, "Edge", 0.4f, {0, -2}, {0, 1}},
        LineCase{"EdgeFromBelow", {0, -4}, {0, 0}, kAll, false, true, "Edge", 0.5f, {0, -2}, {0, -1}},
        // Touching the edge at the start is the nearest hit: nothing further along replaces it...
        LineCase{"TouchingAnEdgeAtTheStart", {3, -2}, {3, 5}, kAll, false, true, "Edge", 0.0f, {3, -2}, {0, -1}},
        // ...but a shape the line starts in comes first.
        LineCase{"OnAnEdgeInsideABox", {8, -2}, {8, 5}, kAll, false, true, "Straddle", 0.0f, {8, -2}, {0, -1}},
        LineCase{"OnAnEdgeInsideAMaskedOutBox", {8, -2}, {8, 5}, Mask(0), false, true, "Edge", 0.0f,
                 {8, -2}, {0, -1}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsQueries, RaycastGoesAsFarAsTheDistance) {
    // The face of Near is at x = 2.5, so a ray of 2 m ends half a metre short of it.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.0f));
    const auto hit = Physics2D::Raycast({0, 0}, {2, 0}, 4.0f);  // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Near");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    // The distance is in metres whatever the length of the direction. If (2, 0) stretched the ray
    // to 8 m, the fraction would be 0.3125 instead of 0.625.
    EXPECT_NEAR(hit->fraction, 2.5f / 4.0f, 1e-4f);
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {0, -1}));  // unbounded by default
    // A zero direction gives the ray nowhere to go, so it must report no hit even with a distance
    // of 10.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 10.0f));
}

// With both ends equal there is no direction to travel, so a hit can only come from a shape that
// holds the point: (3, 0) is the centre of Near, while (0, 0) is in the open.
TEST_F(PhysicsQueries, ZeroLengthLinecastOnlyReportsWhatItStartsIn) {
    EXPECT_EQ(NameOf(Physics2D::Linecast({3, 0}, {3, 0})), "Near");
    EXPECT_EQ(NameOf(Physics2D::Linecast({0, 0}, {0, 0})), "none");
}

// Floors with boxes across them, in both orders of making: whichever of the two the walk meets
// first, a line starting on the floor and inside a box hits the box.
TEST(PhysicsLines, StartingOnAFloorInsideABoxHitsTheBox) {
    for (const bool floorFirst : {true, false}) {
        engine::Json objects = engine::Json::array();
        const engine::Json floor = {{"name", "Floor"},
                                    {"components", {{{"type", "EdgeCollider2D"}, {"points", {{-20, -2}, {20, -2}}}}}}};
        if (floorFirst) objects.push_back(floor);
        // The boxes are centred at x = -15, -9, -3, 3, 9 and 15, all on the floor line and 5 m
        // apart edge to edge, so each cast can meet one box and the floor only.
        for (int i = 0; i < 6; ++i)
            objects.push_back({{"name", "Box" + std::to_string(i)},
                               {"position", {-15 + 6 * i, -2}},
                               {"components", {{{"type", "BoxCollider2D"}}}}});
        if (!floorFirst) objects.push_back(floor);
        // A new runtime and world for each order, so nothing from the first arrangement is left to
        // affect the second.
        test::TestRuntime rt(test::PhysicsProject());
        engine::PhysicsWorld world;
        rt->AddSystem(&world);
        ASSERT_TRUE(rt->LoadSceneFromJson({{"objects", objects}}, "Test"));
        for (int i = 0; i < 6; ++i) {
            const float x = -15.0f + 6.0f * static_cast<float>(i);
            // Casting both up and down shows that the box wins over the floor whichever way the
            // line leaves it.
            for (const float toY : {5.0f, -9.0f}) {
                const auto hit = Physics2D::Linecast({x, -2}, {x, toY});
                ASSERT_TRUE(hit);
                EXPECT_EQ(hit->collider->gameObject().name(), "Box" + std::to_string(i))
                    << (floorFirst ? "floor first, " : "boxes first, ") << "towards " << toY;
            }
        }
    }
}

// Lines cast together find exactly what each finds cast alone: across, into and out of every
// shape of the scene, along and off the axes, from inside, touching the edge, of no length, and
// through one layer.
TEST_F(PhysicsQueries, LinesCastTogetherFindWhatEachFindsAlone) {
    std::vector<Physics2D::Line> lines;
    // A fixed seed yields the same lines on each run, so a line number in a failure message can be
    // looked up again.
    std::uint32_t seed = 12345;
    const auto next = [&seed](float lo, float hi) {
        // The unsigned product wraps modulo 2^32, which is well defined. Dropping the low 8 bits
        // leaves 24, which a float holds exactly, so the scale factor runs from 0 to just below 1.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 300; ++i) {
        // Braces evaluate their items from left to right, so x is drawn before y with every
        // compiler. Constructor parentheses would not fix that order.
        const Vector2 from{next(-8, 10), next(-4, 6)};
        // The 300 lines divide into 75 of each kind: horizontal, vertical, between two free
        // points, and vertical from a point on the floor. Rounding x to a whole number makes some
        // of the last kind start at x = 8, inside Straddle.
        switch (i % 4) {
            case 0: lines.push_back({from, from + Vector2{next(-12, 12), 0}}); break;
            case 1: lines.push_back({from, from + Vector2{0, next(-12, 12)}}); break;
            case 2: lines.push_back({from, {next(-8, 10), next(-4, 6)}}); break;
            default: lines.push_back({{std::round(from.x), -2}, {std::round(from.x), next(-6, 6)}}); break;
        }
    }
    lines.push_back({{3, 0}, {3, 0}});     // no length, inside Near
    lines.push_back({{8, -2}, {8, 5}});    // on the edge, inside Straddle
    lines.push_back({{3, -2}, {3, 5}});    // touching the edge
    for (const int mask : {kAll, Mask(test::kThing), Mask(0)}) {
        for (size_t begin = 0; begin < lines.size(); begin += 12) {
            // The 303 lines make 25 groups of 12 and a last group of 3, so a part-filled group is
            // covered as well.
            const size_t n = std::min<size_t>(12, lines.size() - begin);
            std::vector<std::optional<engine::RaycastHit2D>> together(n);
            // Result i belongs to line begin + i, so the results need exactly as many slots as the
            // group has lines.
            Physics2D::Linecasts({lines.data() + begin, n}, together, mask);
            for (size_t i = 0; i < n; ++i) {
                const Physics2D::Line& line = lines[begin + i];
                const auto alone = Physics2D::Linecast(line.start, line.end, mask);
                SCOPED_TRACE(::testing::Message() << "line " << begin + i << " mask " << mask);
                ASSERT_EQ(NameOf(together[i]), NameOf(alone));
                // Both names are equal by now, so if the single cast found nothing, the grouped
                // one did too and there is nothing to compare.
                if (!alone) continue;
                // Compared exactly, without a tolerance: casting in a group must not change a
                // result even by rounding.
                EXPECT_EQ(together[i]->fraction, alone->fraction);
                EXPECT_EQ(together[i]->point.x, alone->point.x);
                EXPECT_EQ(together[i]->point.y, alone->point.y);
                EXPECT_EQ(together[i]->normal.x, alone->normal.x);
                EXPECT_EQ(together[i]->normal.y, alone->normal.y);
            }
        }
    }
}

struct OverlapCase {
    const char* name;
    Vector2 point;
    float radius;
    int mask;
    const char* expected;
    friend void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }
};

class CircleOverlaps : public PhysicsQueries, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(CircleOverlaps, FindOneColliderOrNone) {
    const OverlapCase& c = GetParam();
    // Only one collider comes back, and null when there is none, so each case is laid out to leave
    // a single candidate within reach and on the mask.
    engine::Collider2D* found = Physics2D::OverlapCircle(c.point, c.radius, c.mask);
    EXPECT_EQ(found ? found->gameObject().name() : std::string("none"), c.expected);
}

// From x = 1.8 the face of Near is 0.7 away, so radius 0.8 reaches it and 0.6 does not. Likewise
// the edge is 0.3 below y = -1.7 but 0.5 below y = -1.5, against a radius of 0.4.
INSTANTIATE_TEST_SUITE_P(Physics, CircleOverlaps,
    ::testing::Values(OverlapCase{"Found", {1.8f, 0}, 0.8f, kAll, "Near"},
                      OverlapCase{"JustShort", {1.8f, 0}, 0.6f, kAll, "none"},
                      OverlapCase{"WrongLayer", {1.8f, 0}, 0.8f, Mask(test::kGround), "none"},
                      OverlapCase{"RightLayer", {1.8f, 0}, 0.8f, Mask(test::kThing), "Near"},
                      OverlapCase{"CentreInside", {6, 0.1f}, 0.1f, kAll, "Far"},
                      OverlapCase{"TouchesAnEdge", {4, -1.7f}, 0.4f, kAll, "Edge"},
                      OverlapCase{"NearAnEdge", {4, -1.5f}, 0.4f, kAll, "none"}),
    [](const auto& p) { return std::string(p.param.name); });

// The corners a and b may be any opposite pair, in either order. They may also share a coordinate,
// which shrinks the area to a line or a point that must still find shapes.
struct AreaCase {
    const char* name;
    Vector2 a, b;
    int mask;
    const char* expected;
    friend void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }
};

class AreaOverlaps : public PhysicsQueries, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AreaOverlaps, FindOneColliderOrNone) {
    const AreaCase& c = GetParam();
    // The ball's centre is (-5, 4) and its radius 0.5. The area corner at (-5.4, 4.4) is 0.57 away
    // and misses, while (-5.3, 4.3) is 0.42 away and hits. The line across the scene would touch
    // both Near and Far, so its mask leaves only Far.
    engine::Collider2D* found = Physics2D::OverlapArea(c.a, c.b, c.mask);
    EXPECT_EQ(found ? found->gameObject().name() : std::string("none"), c.expected);
}

// Near spans x 2.5..3.5, y -0.5..0.5; the edge lies at y = -2.
INSTANTIATE_TEST_SUITE_P(Physics, AreaOverlaps,
    ::testing::Values(AreaCase{"Overlaps", {1, -1}, {2.6f, 1}, kAll, "Near"},
                      AreaCase{"JustShort", {1, -1}, {2.45f, 1}, kAll, "none"},
                      AreaCase{"JustAbove", {2, 0.55f}, {4, 1}, kAll, "none"},
                      AreaCase{"CornersInAnyOrder", {2.6f, 1}, {1, -1}, kAll, "Near"},
                      AreaCase{"OtherCornerPair", {1, 1}, {2.6f, -1}, kAll, "Near"},
                      AreaCase{"WrongLayer", {1, -1}, {2.6f, 1}, Mask(test::kGround), "none"},
                      AreaCase{"RightLayer", {1, -1}, {2.6f, 1}, Mask(test::kThing), "Near"},
                      AreaCase{"InsideAShape", {5.9f, -0.1f}, {6.1f, 0.1f}, kAll, "Far"},
                      AreaCase{"AroundAShape", {5, -1}, {7, 1}, kAll, "Far"},
                      AreaCase{"ALineAcrossAShape", {0, 0}, {10, 0}, Mask(test::kGround), "Far"},
                      AreaCase{"APointInAShape", {3, 0}, {3, 0}, kAll, "Near"},
                      AreaCase{"AcrossAnEdge", {-1, -2.5f}, {1, -1.5f}, kAll, "Edge"},
                      AreaCase{"AboveAnEdge", {-1, -1.9f}, {1, -1}, kAll, "none"},
                      // In the circle's bounding box, but not on the circle.
                      AreaCase{"NearARoundCorner", {-6, 4.4f}, {-5.4f, 5}, kAll, "none"},
                      AreaCase{"OnARoundCorner", {-6, 4.3f}, {-5.3f, 5}, kAll, "Ball"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsQueries, SeeAnObjectsNewLayerAtOnce) {
    engine::GameObject* near = Find("Near");
    ASSERT_EQ(NameOf(Physics2D::Linecast({0, 0}, {10, 0}, Mask(test::kPlayer))), "none");
    // No step follows the change: the next queries must already use the new layer, both to find
    // Near on it and to miss it on the old one.
    near->SetLayer(test::kPlayer);
    EXPECT_EQ(NameOf(Physics2D::Linecast({0, 0}, {10, 0}, Mask(test::kPlayer))), "Near");
    EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 0.1f, Mask(test::kThing)), nullptr);
}

TEST_F(PhysicsQueries, SeeStaticCollidersWhereTheirObjectMovedAfterTheNextStep) {
    Find("Near")->transform().SetPosition({3, 5, 0});
    // Near has no Rigidbody2D and only its transform was moved, so a step is taken before the
    // queries. The second cast then checks that nothing stayed behind at the old place.
    Steps(1);
    EXPECT_EQ(NameOf(Physics2D::Linecast({0, 5}, {10, 5})), "Near");
    EXPECT_EQ(NameOf(Physics2D::Linecast({0, 0}, {10, 0})), "Far");
}

TEST_F(PhysicsQueries, IgnoreCollidersThatLeftTheWorld) {
    // Deactivating takes effect without a step: the line now passes through to Far, and the point
    // query at the old centre finds nothing.
    Find("Near")->SetActive(false);
    EXPECT_EQ(NameOf(Physics2D::Linecast({0, 0}, {10, 0})), "Far");
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0})->gameObject().name(), "Far");
}

}  // namespace
