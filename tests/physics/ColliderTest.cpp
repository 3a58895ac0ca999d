/*
 * Loads small scenes written as JSON, advances the physics world by whole steps, and checks where
 * 2D colliders end up, what they block and which errors bad data produces. The parameterized
 * suites run one test body over a table of cases; the other tests mostly change a collider, its
 * transform or its parent after the load and measure again. Outlines are read through bounds() and
 * linecasts, motion through the rigidbody, and contacts through a ContactLog component in the
 * scene. Component pointers are fetched after Load, and each transform change is followed by at
 * least one step before the collider is checked.
 */
#include <algorithm>
#include <ostream>
#include <string>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"

using engine::Json;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::Vector2;
using test::ContactLog;

namespace {

class PhysicsColliders : public test::PhysicsTest {};

// Polygon shapes carry Box2D's 1 cm skin in their bounds.
constexpr float kSkin = 0.011f;

// The expected corners are in world space, with position, scale, rotation and offset already
// worked in by hand.
struct BoundsCase {
    const char* name;
    const char* object;  // one object named "It" (maybe with children); the collider is on "It" or "It/Part"
    const char* colliderPath;
    Vector2 min, max;
    // GoogleTest finds this overload through argument-dependent lookup, so a failure prints the
    // case name instead of the raw bytes of the struct.
    friend void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }
};

class ColliderBounds : public test::PhysicsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ColliderBounds, SizesOffsetsAndScaleFromTheFile) {
    // Each case holds the text of a single object, which is wrapped here in the objects list that
    // a scene needs.
    Load(Json{{"objects", Json::array({Json::parse(GetParam().object)})}});
    auto* c = Get<engine::Collider2D>(GetParam().colliderPath);
    // An ASSERT, because the pointer is used on the next line; a wrong path ends this case instead
    // of crashing the whole run.
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isSimulated());
    // No step runs between the load and this call, so the bounds have to be right as soon as the
    // scene is loaded.
    const engine::Bounds2D b = c->bounds();
    EXPECT_NEAR(b.min.x, GetParam().min.x, kSkin);
    EXPECT_NEAR(b.min.y, GetParam().min.y, kSkin);
    EXPECT_NEAR(b.max.x, GetParam().max.x, kSkin);
    EXPECT_NEAR(b.max.y, GetParam().max.y, kSkin);
}

// Offsets scale with the object: the first box is centred at x = 10 + 1 * 2 = 12 and is 2 * 2 = 4
// wide, so it spans 10 to 14. The circle has radius 0.5 * 3 = 1.5 around y = 1 * 3, giving 1.5 to
// 4.5. A vertical capsule of size [2, 1] has its height raised to its width and becomes a circle
// of radius 1. The child lands at 10 + 1 * 2 = 12, and its box of default size 1 doubles to span
// 11 to 13.
INSTANTIATE_TEST_SUITE_P(Physics, ColliderBounds,
    ::testing::Values(
        BoundsCase{"BoxScaledWithOffset",
                   R"({"name": "It", "position": [10, 0], "scale": [2, 3],
                       "components": [{"type": "BoxCollider2D", "size": [2, 1], "offset": [1, 0]}]})",
                   "It", {10, -1.5f}, {14, 1.5f}},
        BoundsCase{"BoxRotated", R"({"name": "It", "position": [10, 0], "rotation": 90,
                       "components": [{"type": "BoxCollider2D", "size": [2, 1]}]})",
                   "It", {9.5f, -1}, {10.5f, 1}},
        BoundsCase{"CircleTakesTheLargerScale",
                   R"({"name": "It", "position": [10, 0], "scale": [2, 3],
                       "components": [{"type": "CircleCollider2D", "radius": 0.5, "offset": [0, 1]}]})",
                   "It", {8.5f, 1.5f}, {11.5f, 4.5f}},
        BoundsCase{"CapsuleVertical", R"({"name": "It", "position": [10, 0],
                       "components": [{"type": "CapsuleCollider2D", "size": [1, 3]}]})",
                   "It", {9.5f, -1.5f}, {10.5f, 1.5f}},
        BoundsCase{"CapsuleHorizontalScaled", R"({"name": "It", "position": [10, 0], "scale": [3, 1],
                       "components": [{"type": "CapsuleCollider2D", "size": [1, 1], "direction": "Horizontal"}]})",
                   "It", {8.5f, -0.5f}, {11.5f, 0.5f}},
        BoundsCase{"CapsuleShorterThanWideIsACircle", R"({"name": "It", "position": [10, 0],
                       "components": [{"type": "CapsuleCollider2D", "size": [2, 1]}]})",
                   "It", {9, -1}, {11, 1}},
        BoundsCase{"EdgeScaled", R"({"name": "It", "position": [10, 0], "scale": 2,
                       "components": [{"type": "EdgeCollider2D", "points": [[-1, 0], [1, 2]]}]})",
                   "It", {8, 0}, {12, 4}},
        BoundsCase{"PolygonMirrored", R"({"name": "It", "position": [10, 0], "scale": [-1, 1],
                       "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [2, 0], [0, 1]]}]})",
                   "It", {8, 0}, {10, 1}},
        BoundsCase{"ChildOfAScaledBody", R"({"name": "It", "position": [10, 0], "scale": 2,
                       "components": [{"type": "Rigidbody2D", "gravityScale": 0}],
                       "children": [{"name": "Part", "position": [1, 0], "components": [{"type": "BoxCollider2D"}]}]})",
                   "It/Part", {11, -1}, {13, 1}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsColliders, ChildColliderFollowsItsBodyAndItsOwnLocalMoves) {
    Load(R"({"objects": [{"name": "Body", "components": [{"type": "Rigidbody2D", "gravityScale": 0}],
        "children": [{"name": "Part", "position": [1, 0], "components": [{"type": "CircleCollider2D", "radius": 0.5}]}]}]})");
    auto* rb = Get<Rigidbody2D>("Body");
    auto* part = Get<engine::Collider2D>("Body/Part");
    EXPECT_EQ(part->attachedRigidbody(), rb);
    rb->SetVelocity({0.0f, 1.0f});
    Steps(10);
    // Ten steps at 1 m/s cover 0.2 m, which means one step is 0.02 s; the other step counts can be
    // converted the same way.
    EXPECT_NEAR(part->bounds().center().y, 0.2f, 1e-4f);
    // The part moves in its parent's space, so the expected world x of -1 relies on the body
    // having stayed at x = 0. Doubling the scale turns the radius of 0.5 into 1 and the width into
    // 2.
    Find("Body/Part")->transform().SetLocalPosition({-1.0f, 0.0f, 0.0f});
    Find("Body/Part")->transform().SetLocalScale({2.0f, 2.0f});
    Steps(1);
    EXPECT_NEAR(part->bounds().center().x, -1.0f, 1e-4f);
    EXPECT_NEAR(part->bounds().size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-5f) << "moving a part does not disturb the body";
}

// Covers both directions of a body change: a collider with no rigidbody joins the cart's body,
// then becomes static again when it is detached.
TEST_F(PhysicsColliders, ReparentingMovesAColliderOntoItsNewBodyAndBack) {
    Load(R"({"objects": [
        {"name": "Cart", "position": [0, 5], "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D"}]},
        {"name": "Lid", "position": [3, 5], "components": [{"type": "BoxCollider2D"}]}
    ]})");
    auto* lid = Get<engine::Collider2D>("Lid");
    // Reparenting must keep the world position. If the local position (3, 5) were kept instead,
    // the lid would jump to y = 10 under the cart and fail the height check below.
    Find("Lid")->transform().SetParent(&Find("Cart")->transform());
    Steps(10);
    EXPECT_EQ(lid->attachedRigidbody(), Get<Rigidbody2D>("Cart"));
    EXPECT_LT(lid->bounds().center().y, 4.9f) << "falls with the cart";
    EXPECT_NEAR(lid->bounds().center().x, 3.0f, 1e-3f);
    Find("Cart/Lid")->transform().SetParent(nullptr);
    // Taken after the detach and before the next step, this is the height at which the lid has to
    // stay.
    const float y = Find("Lid")->transform().position().y;
    Steps(10);
    EXPECT_EQ(lid->attachedRigidbody(), nullptr);
    EXPECT_NEAR(lid->bounds().center().y, y, 1e-4f) << "static again";
}

TEST_F(PhysicsColliders, StaticColliderFollowsItsObjectAndDropsWhatRestedOnIt) {
    Load(R"({"objects": [
        {"name": "Floor", "components": [{"type": "BoxCollider2D", "size": [4, 0.5]}]},
        {"name": "Crate", "position": [0, 0.6], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]}
    ]})");
    auto* crate = Get<Rigidbody2D>("Crate");
    // The crate drops 0.1 m and settles at 0.25 + 0.25 = 0.5, half the floor's height plus half
    // its own. Two seconds leave it time to fall asleep, which the test needs: a sleeping body
    // that is not woken would keep hanging in the air once its floor is gone.
    Steps(100);
    ASSERT_TRUE(crate->IsSleeping());
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
    Find("Floor")->transform().SetPosition({0.0f, -10.0f, 0.0f});
    Steps(1);
    EXPECT_NEAR(Get<engine::Collider2D>("Floor")->bounds().center().y, -10.0f, 1e-5f);
    // With the step above this makes 0.62 s of free fall, enough to bring the crate from 0.5 to
    // below -1.
    Steps(30);
    EXPECT_LT(crate->position().y, -1.0f);
}

TEST_F(PhysicsColliders, ResizingKeepsTheContactAndMovesTheOutline) {
    Load(R"({"objects": [
        {"name": "Sensor", "components": [{"type": "Rigidbody2D", "gravityScale": 0},
                                          {"type": "CircleCollider2D", "radius": 0.5, "isTrigger": true},
                                          {"type": "ContactLog"}]},
        {"name": "Wall", "position": [1, 0], "components": [{"type": "BoxCollider2D", "size": [1.2, 1]}]}
    ]})");
    auto* log = Get<ContactLog>("Sensor");
    auto* wall = Get<engine::BoxCollider2D>("Wall");
    // The wall's left edge is at 1 - 0.6 = 0.4, inside the sensor's radius of 0.5. The first step
    // sends the enter and the next two send stays.
    Steps(3);
    EXPECT_EQ(log->Count("TriggerEnter"), 1);
    // The new left edge is at 0.2, so the overlap never breaks during this resize.
    wall->SetSize({1.6f, 3.0f});
    EXPECT_NEAR(wall->bounds().size().y, 3.0f, 0.03f);
    // The wall's top is now at 1.5, between the two ends of the cast; at the old height of 1 the
    // top was at 0.5 and the cast would miss. No step has run since SetSize, so queries must see
    // the new outline at once.
    EXPECT_TRUE(Physics2D::Linecast({1, 2}, {1, 1}));
    Steps(3);
    EXPECT_EQ(log->Count("TriggerEnter"), 1) << "no second begin for what it already touched";
    // Two stays from before the resize plus three after it. A contact that had been restarted
    // would show a second enter and one stay fewer.
    EXPECT_EQ(log->Count("TriggerStay"), 5);
    wall->SetSize({0.2f, 1.0f});  // now 0.4 m clear of the sensor
    Steps(2);
    EXPECT_EQ(log->Count("TriggerStay"), 5);
}

struct SidedCase {
    const char* name;
    bool reversed;
    // The sign also selects the expected side: the ball must finish on the side of the ground
    // where it started.
    float startY;
    float velocityY;
    friend void PrintTo(const SidedCase& c, std::ostream* os) { *os << c.name; }
};

class EdgeSides : public test::PhysicsTest, public ::testing::WithParamInterface<SidedCase> {};

// If an edge blocked from one side only, reversing its points would swap that side, so both orders
// are tried from above and from below.
TEST_P(EdgeSides, EdgesAreSolidFromBothSidesWhateverTheOrder) {
    Json scene = Json::parse(R"({"objects": [
        {"name": "Ground", "components": [{"type": "EdgeCollider2D"}]},
        {"name": "Ball", "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25}]}
    ]})");
    Json points = Json::parse("[[-5, 0], [-1, 0.2], [1, -0.2], [5, 0]]");
    if (GetParam().reversed) std::reverse(points.begin(), points.end());
    scene["objects"][0]["components"][0]["points"] = points;
    scene["objects"][1]["position"] = {0.0f, GetParam().startY};
    // Gravity would slow the rising ball and could turn it back before it reaches the ground, and
    // the test would then pass without any contact. Without gravity it covers 5 * 1.2 = 6 m unless
    // the edge stops it.
    if (GetParam().velocityY > 0) scene["objects"][1]["components"][0]["gravityScale"] = 0;
    Load(scene);
    auto* ball = Get<Rigidbody2D>("Ball");
    ball->SetVelocity({0.0f, GetParam().velocityY});
    Steps(60);
    if (GetParam().startY > 0) EXPECT_GT(ball->position().y, 0.1f);
    else EXPECT_LT(ball->position().y, -0.1f);
}

INSTANTIATE_TEST_SUITE_P(Physics, EdgeSides,
                         ::testing::Values(SidedCase{"FromAbove", false, 2.0f, 0.0f},
                                           SidedCase{"FromAboveReversed", true, 2.0f, 0.0f},
                                           SidedCase{"FromBelow", false, -2.0f, 5.0f},
                                           SidedCase{"FromBelowReversed", true, -2.0f, 5.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsColliders, ConcavePolygonLeavesItsNotchOpen) {
    Load(R"({"objects": [{"name": "U", "components": [{"type": "PolygonCollider2D",
        "points": [[-1.5, -1], [1.5, -1], [1.5, 1], [1, 1], [1, -0.5], [-1, -0.5], [-1, 1], [-1.5, 1]]}]}]})");
    // The cast ends 0.1 above the notch floor at y = -0.5. A collider built from the convex hull
    // would be hit at y = 1 instead.
    EXPECT_FALSE(Physics2D::Linecast({0, 2}, {0, -0.4f})) << "the notch is empty";
    const auto bottom = Physics2D::Linecast({0, 2}, {0, -0.8f});
    ASSERT_TRUE(bottom);
    EXPECT_NEAR(bottom->point.y, -0.5f, 1e-4f);
    // x = 1.25 runs down the middle of the right leg, which spans 1 to 1.5 and has its top at y =
    // 1.
    const auto leg = Physics2D::Linecast({1.25f, 2}, {1.25f, 0});
    ASSERT_TRUE(leg);
    EXPECT_NEAR(leg->point.y, 1.0f, 1e-4f);
}

struct BadOutlineCase {
    const char* name;
    const char* collider;
    const char* message;
    friend void PrintTo(const BadOutlineCase& c, std::ostream* os) { *os << c.name; }
};

class BadOutlines : public test::PhysicsTest, public ::testing::WithParamInterface<BadOutlineCase> {};

TEST_P(BadOutlines, AreReportedAndCollideWithNothing) {
    // The capture has to exist before Load, since the outline is reported while the scene loads or
    // steps.
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    Json scene = Json::parse(R"({"objects": [{"name": "Bad", "components": []}]})");
    scene["objects"][0]["components"].push_back(Json::parse(GetParam().collider));
    Load(scene);
    Steps(2);
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(log.Contains(GetParam().message, engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("on 'Bad'", engine::LogLevel::Error)) << "names the object";
    // A radius of 3 reaches every point in the table, the farthest being (2, 2) at about 2.83, so
    // a shape built from any of these outlines would be found.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 3.0f), nullptr);
}

// Points that add nothing to the outline do not count: three points on one line are refused like
// two, and two edge points 1 mm apart are treated as one.
INSTANTIATE_TEST_SUITE_P(Physics, BadOutlines,
    ::testing::Values(BadOutlineCase{"CrossesItself", R"({"type": "PolygonCollider2D", "points": [[0, 0], [2, 2], [2, 0], [0, 1]]})",
                                     "crosses itself"},
                      BadOutlineCase{"TooFewPoints", R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 1]]})",
                                     "at least 3"},
                      BadOutlineCase{"AllOnOneLine", R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 1], [2, 2]]})",
                                     "at least 3"},
                      BadOutlineCase{"EdgeOfOnePoint", R"({"type": "EdgeCollider2D", "points": [[0, 0], [0, 0.001]]})",
                                     "at least two distinct points"}),
    [](const auto& p) { return std::string(p.param.name); });

// The crate starts exactly on the floor's top, at 0.25 + 0.25 = 0.5. Changing the floor to a
// trigger must end the solid contact and begin a new one of the other kind, though the two shapes
// never separated.
TEST_F(PhysicsColliders, SwitchingToTriggerStartsTheContactAgainAsATrigger) {
    Load(R"({"objects": [
        {"name": "Floor", "components": [{"type": "BoxCollider2D", "size": [4, 0.5]}, {"type": "ContactLog"}]},
        {"name": "Crate", "position": [0, 0.5], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]}
    ]})");
    auto* floor = Get<ContactLog>("Floor");
    Steps(10);
    EXPECT_EQ(floor->Count("CollisionEnter"), 1);
    Get<engine::Collider2D>("Floor")->SetIsTrigger(true);
    Steps(2);
    EXPECT_EQ(floor->Count("TriggerEnter"), 1);
    Steps(30);
    EXPECT_LT(Get<Rigidbody2D>("Crate")->position().y, -1.0f) << "falls through a trigger";
}

TEST_F(PhysicsColliders, FieldsOfTheWrongTypeFailTheLoadWithTheirPath) {
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    // The result is needed here, so the scene is loaded directly on the runtime. It holds an
    // unknown bodyType and a string where size takes a pair of numbers.
    const bool loaded = rt->LoadSceneFromJson(Json::parse(R"({"objects": [{"name": "X", "components": [
        {"type": "Rigidbody2D", "bodyType": "Floaty"}, {"type": "BoxCollider2D", "size": "big"}]}]})"),
                                              "Broken");
    engine::Log::SetQuiet(false);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.Contains("bodyType", engine::LogLevel::Error));
}

}  // namespace
