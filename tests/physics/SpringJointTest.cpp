/*
 * Checks the spring joint by letting small scenes settle and comparing lengths and forces with
 * hand calculations. Most tests share a rope fixture, a 1 kg ball hanging from a fixed anchor
 * object; the rest load scenes of their own for a world anchor, a moving hook and a joint to its
 * own body. Changes made through the joint or a body are followed by steps, as the simulation only
 * advances there.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/SpringJoint2D.h"

using engine::Json;
using engine::Rigidbody2D;
using engine::SpringJoint2D;
using engine::Vector2;

namespace {

class PhysicsSprings : public test::PhysicsTest {};

constexpr float kGravity = 9.81f;

// A rope: a fixed anchor object at (0, 5) (no Rigidbody2D) on a 2 m spring to a 1 kg ball.
class PhysicsRope : public test::PhysicsTest {
protected:
    // The ball starts exactly one rest length below the anchor, from y = 5 to y = 3. A failed
    // assertion here makes the framework skip the test body, so the tests can use both pointers
    // unchecked.
    void SetUp() override {
        Load(R"({"objects": [
            {"name": "Ball", "position": [0, 3], "components": [
                {"type": "Rigidbody2D", "mass": 1},
                {"type": "CircleCollider2D", "radius": 0.2}]},
            {"name": "Anchor", "position": [0, 5], "components": [
                {"type": "SpringJoint2D", "connectedBody": {"ref": "Ball", "component": "Rigidbody2D"},
                 "distance": 2, "frequency": 5, "dampingRatio": 0.7}]}
        ]})");
        ball = Get<Rigidbody2D>("Ball");
        joint = Get<SpringJoint2D>("Anchor");
        ASSERT_NE(ball, nullptr);
        ASSERT_NE(joint, nullptr);
    }
    // Measured between the object positions, not the joint's anchor points, so it differs from
    // currentLength() once an anchor is offset.
    float Length() const { return Vector2::Distance(ball->position(), joint->transform().position().xy()); }

    Rigidbody2D* ball = nullptr;
    SpringJoint2D* joint = nullptr;
};

TEST_F(PhysicsRope, HangingBodySettlesNearTheRestLength) {
    EXPECT_TRUE(joint->isSimulated());
    Steps(100);
    // The spring stretches by g / (2 pi f)^2, about a centimetre at 5 Hz.
    EXPECT_NEAR(Length(), 2.0f + kGravity / std::pow(2.0f * 3.14159265f * 5.0f, 2.0f), 0.01f);
    EXPECT_NEAR(ball->position().x, 0.0f, 1e-4f);
    EXPECT_LT(ball->velocity().Magnitude(), 0.01f);
    // At rest the spring carries the weight of the ball, 1 kg times 9.81.
    EXPECT_NEAR(joint->reactionForceMagnitude(), kGravity, 0.2f);
    EXPECT_FLOAT_EQ(joint->distance(), 2.0f) << "the rest length is never changed by the engine";
}

TEST_F(PhysicsRope, ReactionForceGrowsWhenTheBodyIsPulled) {
    Steps(100);
    const float resting = joint->reactionForceMagnitude();
    for (int i = 0; i < 60; ++i) {
        // The pull is added again before each step. With a 1 kg ball at 5 Hz the stiffness is
        // about 987 N/m, so 29.81 N stretches the spring by about 0.03 m, past the 2.02 m checked
        // below.
        ball->AddForce({0.0f, -20.0f});
        Steps(1);
    }
    EXPECT_NEAR(joint->reactionForceMagnitude(), resting + 20.0f, 1.0f);
    EXPECT_GT(Length(), 2.02f);
}

TEST_F(PhysicsRope, DisabledExertsNothingAndEnabledHoldsAgain) {
    Steps(100);
    joint->SetEnabled(false);
    EXPECT_FALSE(joint->isSimulated());
    const float y0 = ball->velocity().y;
    Steps(10);
    // Ten steps of 0.02 s without the spring add 0.2 s of gravity, about -1.96 m/s.
    EXPECT_NEAR(ball->velocity().y - y0, -kGravity * 10 * 0.02f, 0.01f) << "free fall";
    EXPECT_EQ(joint->reactionForceMagnitude(), 0.0f);

    joint->SetEnabled(true);
    EXPECT_TRUE(joint->isSimulated());
    // The ball has dropped about 0.2 m by now, so one step is enough for the stretched spring to
    // pull.
    Steps(1);
    EXPECT_GT(joint->reactionForceMagnitude(), 0.0f);
}

TEST_F(PhysicsRope, ShorteningTheDistanceEachStepReelsTheBodyIn) {
    Steps(50);
    for (int i = 0; i < 50; ++i) {
        // Fifty cuts of 0.02 m take the rest length from 2 m to 1 m, which puts the ball at y = 4.
        joint->SetDistance(joint->distance() - 0.02f);
        Steps(1);
    }
    Steps(50);
    EXPECT_NEAR(joint->distance(), 1.0f, 1e-4f);
    EXPECT_NEAR(Length(), 1.0f, 0.02f);
    EXPECT_NEAR(ball->position().y, 4.0f, 0.02f);
}

TEST_F(PhysicsRope, FixedEndFollowsItsObjectEvenWhenTheBodySleeps) {
    Steps(150);
    EXPECT_TRUE(ball->IsSleeping());
    // Only the anchor object moves, so the joint has to wake the sleeping ball for it to rise to y
    // = 4.
    joint->transform().SetPosition({0.0f, 6.0f, 0.0f});
    Steps(100);
    EXPECT_NEAR(ball->position().y, 4.0f, 0.02f);
}

TEST_F(PhysicsRope, RodHoldsTheDistanceExactly) {
    // Frequency 0 turns the spring into a rigid rod. At 5 Hz this load would stretch it by about
    // 0.06 m, well outside the 0.01 m allowed.
    joint->SetFrequency(0.0f);
    for (int i = 0; i < 100; ++i) {
        ball->AddForce({0.0f, -50.0f});
        Steps(1);
    }
    EXPECT_NEAR(Length(), 2.0f, 0.01f);
    EXPECT_NEAR(joint->reactionForceMagnitude(), kGravity + 50.0f, 1.0f);
}

TEST_F(PhysicsRope, ChangingTheConnectedAnchorMovesTheRopeEnd) {
    Steps(10);
    const float before = joint->currentLength();
    joint->SetConnectedAnchor({0.0f, -0.5f});  // the bottom of the ball
    // The new anchor counts at once, before a step. Once settled, the anchor hangs 2 m down and
    // the ball's centre 0.5 m above it, hence 1.5 m.
    EXPECT_NEAR(joint->currentLength(), before + 0.5f, 1e-3f);
    Steps(100);
    EXPECT_NEAR(Length(), 1.5f, 0.02f);
}

TEST_F(PhysicsSprings, SpringWithoutConnectedBodyHoldsToAWorldPoint) {
    // Without a connected body, connectedAnchor is a point in the world: 2 m below (1, 5) is where
    // the ball already is.
    Load(R"({"objects": [
        {"name": "Ball", "position": [1, 3], "components": [
            {"type": "Rigidbody2D", "mass": 1}, {"type": "CircleCollider2D", "radius": 0.2},
            {"type": "SpringJoint2D", "connectedAnchor": [1, 5], "distance": 2, "frequency": 0}]}
    ]})");
    Steps(50);
    EXPECT_NEAR(Get<Rigidbody2D>("Ball")->position().y, 3.0f, 0.01f);
    EXPECT_NEAR(Get<Rigidbody2D>("Ball")->position().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsSprings, FirstEndOnItsOwnRigidbodyMovesWithIt) {
    Load(R"({"objects": [
        {"name": "Ball", "position": [0.5, 3], "components": [
            {"type": "Rigidbody2D", "mass": 1}, {"type": "CircleCollider2D", "radius": 0.2}]},
        {"name": "Hook", "position": [0, 5], "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "SpringJoint2D", "connectedBody": {"ref": "Ball", "component": "Rigidbody2D"},
             "anchor": [0.5, 0], "distance": 2, "frequency": 0}]}
    ]})");
    Steps(20);
    EXPECT_NEAR(Get<Rigidbody2D>("Ball")->position().x, 0.5f, 0.05f) << "hangs below the anchor, not the hook";
    Rigidbody2D* hook = Get<Rigidbody2D>("Hook");
    for (int i = 0; i < 20; ++i) {
        // Each move starts from where the last step left the hook, so 20 moves of 0.05 m raise it
        // from y = 5 to 6 and its anchor to (0.5, 6).
        hook->MovePosition(hook->position() + Vector2{0.0f, 0.05f});
        Steps(1);
    }
    Steps(100);
    EXPECT_NEAR(hook->position().y, 6.0f, 1e-3f);
    EXPECT_NEAR(Vector2::Distance(Get<Rigidbody2D>("Ball")->position(), {0.5f, 6.0f}), 2.0f, 0.01f);
}

TEST_F(PhysicsSprings, SpringToItsOwnBodyIsReportedAndInert) {
    // The capture must exist before the scene loads in order to catch the error. Quiet mode is a
    // static setting, so it is turned off again before the checks.
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    Load(R"({"objects": [
        {"name": "Ball", "components": [
            {"type": "Rigidbody2D"}, {"type": "CircleCollider2D"},
            {"type": "SpringJoint2D", "connectedBody": {"ref": "Ball", "component": "Rigidbody2D"}}]}
    ]})");
    Steps(2);
    engine::Log::SetQuiet(false);
    EXPECT_FALSE(Get<SpringJoint2D>("Ball")->isSimulated());
    EXPECT_TRUE(log.Contains("cannot connect a body to itself", engine::LogLevel::Error));
}

}  // namespace
