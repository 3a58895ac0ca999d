#include <cmath>

#include "game/enemies/EnemyMovePath.h"
#include "game_enemies/EnemyFixture.h"

using engine::Vector2;
using game::EnemyMovePath;
using Action = game::EnemyMovePath::ActionMove;
using Status = game::EnemyMovePath::StatusAction;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace {


std::string Wire(const char* field, const char* label) {
    return std::string("\"") + field + R"(": [{"target": "Events/)" + label + R"(", "component": "Recorder", "method": "Note"}])";
}

class EnemyMovePathTest : public test::EnemyTest {
protected:
    // An enemy at (2, 1) inside a segment at (10, 0), with the given waypoints and gravity.
    void Build(const std::string& points, float gravityScale = 0.0f, const std::string& floor = "") {
        test::EnemyTest::Build(R"({"name": "Segment", "position": [10, 0], "children": [
            {"name": "Enemy", "layer": "Enemy", "position": [2, 1], "components": [
              {"type": "Rigidbody2D", "gravityScale": )" + std::to_string(gravityScale) + R"(, "freezeRotation": true},
              {"type": "BoxCollider2D", "size": [0.8, 0.8], "friction": 0},
              {"type": "EnemyMovePath", "_listPointMoveEditor": [)" + points + R"(], )" +
                               Wire("_eventActionStartFly", "Fly") + ", " + Wire("_eventActionStartMove", "Move") + ", " +
                               Wire("_eventActionStartJump", "Jump") + ", " + Wire("_eventEndMovePath", "End") + R"(}]})" +
                               floor + R"(]},
          {"name": "Events", "children": [
            {"name": "Fly", "components": [{"type": "Recorder", "label": "fly"}]},
            {"name": "Move", "components": [{"type": "Recorder", "label": "move"}]},
            {"name": "Jump", "components": [{"type": "Recorder", "label": "jump"}]},
            {"name": "End", "components": [{"type": "Recorder", "label": "end"}]}]},)");
    }
    EnemyMovePath& path() { return Get<EnemyMovePath>("Segment/Enemy"); }
    engine::Rigidbody2D& body() { return Get<engine::Rigidbody2D>("Segment/Enemy"); }
    Vector2 at() { return Find("Segment/Enemy")->transform().position().xy(); }
    // The kind's physics step: the path moves, then the physics steps.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            path().Move();
            Steps(1);
        }
    }
    static std::string P(float x, float y, const char* action, float speed) {
        return R"({"localTarget": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "actionMove": ")" + action +
               R"(", "speedMove": )" + std::to_string(speed) + "}";
    }
};

TEST_F(EnemyMovePathTest, WaypointsBecomePlacesInTheSegmentAndTheEntryIsWhereTheEnemyStood) {
    Build(P(0, 0, "Move", 1) + "," + P(3, 0, "Move", 2));
    EXPECT_EQ(path().localEntry().x, 2.0f);
    EXPECT_EQ(path().localEntry().y, 1.0f);
    EXPECT_EQ(path().localTarget().x, 2.0f);
    EXPECT_EQ(path().indexPathMove(), 0);
    EXPECT_EQ(path().actionMoveCurrent(), Action::Move);
    EXPECT_EQ(path().statusAction(), Status::Start);
    EXPECT_EQ(path().speedCurrent(), 1.0f);
}

TEST_F(EnemyMovePathTest, WalkLegsShareOneStartEventAndAJumpAnnouncesItself) {
    // W0 Move 1, W1 Move 2, W2 Jump 5, W3: the first step fires "move" and arrives at the entry.
    Build(P(0, 0, "Move", 1) + "," + P(1, 0, "Move", 2) + "," + P(2, 0, "Jump", 5) + "," + P(4, 0, "Fly", 1));
    Tick();
    EXPECT_EQ(Recorder::Take(), (Journal{"move"}));
    EXPECT_EQ(path().indexPathMove(), 1);
    EXPECT_EQ(path().speedCurrent(), 2.0f);
    EXPECT_EQ(path().statusAction(), Status::Stay);
    // 1 unit at 2 units/s: 25 steps of 0.02 s, moving from the first one.
    Tick();
    EXPECT_NEAR(at().x, 12.04f, 1e-4f);
    EXPECT_EQ(at().y, 1.0f);
    int steps = 1;
    while (path().indexPathMove() == 1 && steps < 100) {
        Tick();
        ++steps;
    }
    EXPECT_NEAR(steps, 25, 1);  // float steps may need one more to land
    EXPECT_TRUE(Recorder::Take().empty());
    // Walking on toward W2 at W2's speed, still without an event.
    EXPECT_EQ(path().actionMoveCurrent(), Action::Move);
    EXPECT_EQ(path().speedCurrent(), 5.0f);
    steps = 0;
    while (path().indexPathMove() == 2 && steps < 100) {
        Tick();
        ++steps;
    }
    EXPECT_NEAR(steps, 10, 1);  // 1 unit at 5 units/s
    EXPECT_EQ(at().x, 14.0f);
    EXPECT_TRUE(Recorder::Take().empty());
    // Then the jump (W2's kind) toward W3: its event comes on the next step, with the launch.
    EXPECT_EQ(path().actionMoveCurrent(), Action::Jump);
    EXPECT_EQ(path().statusAction(), Status::Start);
    Tick();
    EXPECT_EQ(Recorder::Take(), (Journal{"jump"}));
    EXPECT_GT(body().velocity().y, 0.0f);
}

TEST_F(EnemyMovePathTest, AWalkChangesOnlyXAndArrivesOnExactlyTheTargetX) {
    Build(P(0, 0, "Move", 1) + "," + P(0.5f, 3, "Move", 1));
    Tick(30);  // 0.5 units at 1 unit/s
    EXPECT_EQ(at().x, 12.5f);
    EXPECT_EQ(at().y, 1.0f);
    EXPECT_EQ(Recorder::Take(), (Journal{"move", "end"}));
}

TEST_F(EnemyMovePathTest, AFlightGoesStraightEndsOnceAndThenStaysStill) {
    Build(P(0, 0, "Fly", 1) + "," + P(3, 4, "Fly", 5));
    Tick();  // the start event, no motion, arrival at the entry
    EXPECT_EQ(Recorder::Take(), (Journal{"fly"}));
    Tick(25);  // 5 units at 5 units/s is 50 steps: halfway
    EXPECT_NEAR(at().x, 12.0f + 1.5f, 1e-3f);
    EXPECT_NEAR(at().y, 1.0f + 2.0f, 1e-3f);
    Tick(25);
    EXPECT_EQ(Recorder::Take(), (Journal{"end"}));
    EXPECT_TRUE(path().finished());
    Tick(10);
    EXPECT_NEAR(at().x, 15.0f, 1e-5f);
    EXPECT_NEAR(at().y, 5.0f, 1e-5f);
    EXPECT_TRUE(Recorder::Take().empty());
}

TEST_F(EnemyMovePathTest, ANewKindOfLegWaitsOneStepForItsEvent) {
    Build(P(0, 0, "Fly", 1) + "," + P(0, 1, "Move", 10) + "," + P(1, 1, "Fly", 1));
    Tick(6);  // fly event, then 1 unit up at 10 units/s (5 steps)
    EXPECT_EQ(Recorder::Take(), (Journal{"fly"}));
    EXPECT_EQ(path().statusAction(), Status::Start);
    const Vector2 before = at();
    Tick();
    EXPECT_EQ(Recorder::Take(), (Journal{"move"}));
    EXPECT_EQ(at().x, before.x);
}

TEST_F(EnemyMovePathTest, FewerThanTwoWaypointsNeverMove) {
    for (const std::string& points : {std::string(), P(3, 0, "Fly", 5)}) {
        Build(points);
        Tick(20);
        EXPECT_EQ(at().x, 12.0f);
        EXPECT_EQ(at().y, 1.0f);
        EXPECT_TRUE(Recorder::Take().empty());
        TearDown();
        SetUp();
    }
}

// --- the jump ------------------------------------------------------------------------------------

struct LaunchCase {
    const char* name;
    Vector2 to;
    float angle;  // degrees, or -1 for no launch
    float speed;
};

class JumpLaunchTest : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(JumpLaunchTest, Velocity) {
    const LaunchCase& c = GetParam();
    const Vector2 v = EnemyMovePath::MathVelocity({1.0f, 1.0f}, Vector2{1.0f, 1.0f} + c.to);
    if (c.angle < 0.0f) {
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        return;
    }
    EXPECT_NEAR(std::sqrt(v.SqrMagnitude()), c.speed, 1e-3f);
    float angle = std::atan2(v.y, v.x) * 57.29578f;
    if (angle < 0.0f) angle += 360.0f;
    EXPECT_NEAR(angle, c.angle, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JumpLaunchTest,
    ::testing::Values(LaunchCase{"LevelRight", {2, 0}, 45.0f, std::sqrt(9.8f * 2.0f)},
                      LaunchCase{"LevelLeft", {-2, 0}, 135.0f, std::sqrt(9.8f * 2.0f)},
                      // Up and to the right at 45 degrees: launched at 67.5 degrees.
                      LaunchCase{"UpRight", {2, 2}, 67.5f, 6.8789f},
                      LaunchCase{"StraightUp", {0, 3}, -1.0f, 0.0f},
                      LaunchCase{"StraightDown", {0, -3}, -1.0f, 0.0f},
                      LaunchCase{"NowhereToGo", {0, 0}, -1.0f, 0.0f}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(JumpLaunch, ATargetBelowAndRightIsLaunchedUpAndRightOntoIt) {
    // Halfway between the direction and straight up is taken on the short side: a roof a little
    // lower ahead must not throw the enemy backwards into the ground.
    for (const Vector2 d : {Vector2{2.0f, -1.0f}, Vector2{2.0f, -0.015f}, Vector2{1.0f, -3.0f}}) {
        const Vector2 v = EnemyMovePath::MathVelocity({0.0f, 0.0f}, d);
        const float angle = std::atan2(v.y, v.x) * 57.29578f;
        EXPECT_GT(angle, 0.0f);
        EXPECT_LT(angle, 45.0f);
        // The arc passes through the target under 9.8 units/s² of gravity.
        const float t = d.x / v.x;
        EXPECT_NEAR(v.y * t - 4.9f * t * t, d.y, 1e-3f);
    }
}

TEST_F(EnemyMovePathTest, AJumpLandsNearItsTargetAndTheNextLegStarts) {
    // A roof right under the enemy (its top at 0.6, the box's bottom); the body's gravity is the jump's 9.8.
    const std::string floor = R"(, {"name": "Roof", "layer": "Floor", "position": [5, 0.1], "components": [
        {"type": "BoxCollider2D", "size": [20, 1]}]})";
    Build(P(0, 0, "Jump", 1) + "," + P(0, 0, "Jump", 1) + "," + P(2, 0, "Move", 1) + "," + P(3, 0, "Move", 1),
          9.8f / 9.81f, floor);
    Steps(30);  // settle on the roof
    int steps = 0;
    while (path().indexPathMove() < 3 && steps < 400) {
        Tick();
        ++steps;
    }
    EXPECT_LT(steps, 400) << "the jump never landed";
    EXPECT_NEAR(at().x, 14.0f, 0.15f);
    Journal heard = Recorder::Take();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "jump");
    // The first leg goes to the entry itself: three jumps, two of them on the spot.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "jump"), 3);
}

TEST_F(EnemyMovePathTest, AResetInTheAirStopsTheBodyAndStartsOver) {
    Build(P(0, 0, "Fly", 1) + "," + P(0, 0, "Jump", 1) + "," + P(3, 0, "Fly", 1), 1.0f);
    Tick(2);  // fly event, then the first jump launches
    ASSERT_EQ(path().actionMoveCurrent(), Action::Jump);
    Tick(3);
    ASSERT_NE(body().velocity().y, 0.0f);
    Recorder::Take();
    path().ResetObject();
    EXPECT_EQ(body().velocity().x, 0.0f);
    EXPECT_EQ(body().velocity().y, 0.0f);
    EXPECT_EQ(at().x, 12.0f);
    EXPECT_EQ(at().y, 1.0f);
    EXPECT_EQ(path().indexPathMove(), 0);
    EXPECT_EQ(path().actionMoveCurrent(), Action::Fly);
    EXPECT_EQ(path().statusAction(), Status::Start);
    Tick();
    EXPECT_EQ(Recorder::Take(), (Journal{"fly"}));
}

TEST_F(EnemyMovePathTest, TheEntryAndTheWaypointsTravelWithTheSegment) {
    Build(P(0, 0, "Fly", 1) + "," + P(2, 0, "Fly", 100));
    Tick(3);
    Find("Segment")->transform().SetPosition({50.0f, 5.0f, 0.0f});
    path().ResetObject();
    EXPECT_EQ(at().x, 52.0f);
    EXPECT_EQ(at().y, 6.0f);
    Tick(3);
    EXPECT_NEAR(at().x, 54.0f, 1e-4f);
    EXPECT_NEAR(at().y, 6.0f, 1e-4f);
}

}  // namespace
