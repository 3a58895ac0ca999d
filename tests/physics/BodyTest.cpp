/*
 * Checks how rigid bodies behave when driven through a physics world: teleports, forces, fast
 * movers, mass, interpolation and changes of settings or components while running. Most tests load
 * a small JSON scene through the shared fixture, advance it by fixed steps and compare the pose or
 * velocity with values worked out by hand. Changes made through a transform or a move request take
 * effect on the next step, so several tests look both before and after it. The determinism and
 * lifetime tests build their own runtime and world, because they need a fresh pair per run or a
 * world that comes and goes while the scene lives on.
 */
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"

using engine::ForceMode2D;
using engine::Json;
using engine::Rigidbody2D;
using engine::Vector2;

namespace test {

// Hops on every collision it starts: contact dispatch feeding back into the simulation.
class HopOnContact : public engine::Behaviour {
    ENGINE_TYPE(HopOnContact, engine::Behaviour)
public:
    // The impulse is applied from inside the contact callback, so the order in which contacts are
    // delivered influences the motion that follows. An object without a body of its own ignores
    // the hit.
    void OnCollisionEnter2D(engine::Collider2D&) override {
        if (auto* rb = GetComponent<Rigidbody2D>()) rb->AddForce({0.3f, 2.0f}, ForceMode2D::Impulse);
    }
};

ENGINE_REGISTER(HopOnContact) {}

}  // namespace test

namespace {

class PhysicsBodies : public test::PhysicsTest {};

// Length of a physics step in seconds. Expected values are computed from it, so it must agree with
// the step that Steps and FixedFrames take.
constexpr float kStep = 0.02f;

// One box without gravity, so its motion comes from the test alone. The extra text is pasted in
// right after the mass inside the Rigidbody2D object, so it must be empty or start with a comma,
// as in , "bodyType": "Kinematic".
Json FloatingBox(const char* extra = "") {
    return Json::parse(std::string(R"({"objects": [{"name": "Box", "components": [
        {"type": "Rigidbody2D", "gravityScale": 0, "mass": 2)") + extra + R"(},
        {"type": "BoxCollider2D"}]}]})");
}

TEST_F(PhysicsBodies, MovingTheTransformTeleportsAndKeepsTheVelocity) {
    Load(FloatingBox());
    auto* rb = Get<Rigidbody2D>("Box");
    rb->SetVelocity({1.0f, 0.0f});
    Steps(5);
    // Five steps of 0.02 s at 1 m/s give 0.1 m.
    EXPECT_NEAR(rb->position().x, 0.1f, 1e-5f);
    rb->transform().SetPosition({10.0f, 5.0f, 0.0f});
    EXPECT_NEAR(rb->position().x, 0.1f, 1e-5f) << "the body moves on the next physics step";
    Steps(1);
    // The step first takes over the new pose and then moves on with the old velocity: 10 + 1 *
    // 0.02 = 10.02.
    EXPECT_NEAR(rb->position().x, 10.0f + kStep, 1e-5f);
    EXPECT_NEAR(rb->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-6f);
    EXPECT_FALSE(rb->transform().hasChanged) << "physics consumed the move";
}

// One force mode with the x velocity expected right after the call and after the first and second
// step.
struct ForceCase {
    const char* name;
    ForceMode2D mode;
    float velocityAtOnce;
    float velocityAfterOneStep;
    float velocityAfterTwoSteps;
    friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

class Forces : public test::PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// 10 N on a 2 kg body.
TEST_P(Forces, ForceActsOverOneStepImpulseAtOnce) {
    Load(FloatingBox());
    auto* rb = Get<Rigidbody2D>("Box");
    rb->AddForce({10.0f, 0.0f}, GetParam().mode);
    EXPECT_NEAR(rb->velocity().x, GetParam().velocityAtOnce, 1e-6f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().velocityAfterOneStep, 1e-6f);
    // The second step shows that the force was used up by the first: if it kept acting, the
    // velocity would grow from 0.1 to 0.2.
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().velocityAfterTwoSteps, 1e-6f);
}

// A force gives 10 / 2 * 0.02 = 0.1 m/s, and not before the step has run; an impulse gives 10 / 2
// = 5 m/s at once, independent of the step length.
INSTANTIATE_TEST_SUITE_P(Physics, Forces,
                         ::testing::Values(ForceCase{"Force", ForceMode2D::Force, 0.0f, 10.0f / 2 * kStep, 10.0f / 2 * kStep},
                                           ForceCase{"Impulse", ForceMode2D::Impulse, 5.0f, 5.0f, 5.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

// The detection text goes straight into the ball's JSON; dynamicPlank gives the plank a body of
// its own, and stopped is the expected outcome.
struct TunnelCase {
    const char* name;
    const char* detection;
    bool dynamicPlank;
    bool stopped;
    friend void PrintTo(const TunnelCase& c, std::ostream* os) { *os << c.name; }
};

class Tunnelling : public test::PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

// A 0.1 m ball at 200 m/s (4 m per step) towards a 5 cm thick plank.
TEST_P(Tunnelling, FastBodyAgainstAThinPlank) {
    Json scene = Json::parse(R"({"objects": [
        {"name": "Ball", "position": [0, 5], "components": [
            {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.1}]},
        {"name": "Plank", "components": [{"type": "BoxCollider2D", "size": [4, 0.05]}]}
    ]})");
    // Reached by position: object 0 is the ball and its component 0 the body, so the order in the
    // text above matters.
    scene["objects"][0]["components"][0]["collisionDetection"] = GetParam().detection;
    // Without a body the plank is static geometry. With one it is dynamic, and its large mass
    // keeps the ball from simply knocking it away.
    if (GetParam().dynamicPlank)
        scene["objects"][1]["components"].push_back(Json::parse(R"({"type": "Rigidbody2D", "gravityScale": 0, "mass": 1000})"));
    Load(scene);
    auto* ball = Get<Rigidbody2D>("Ball");
    ball->SetVelocity({0.0f, -200.0f});
    Steps(5);
    // Unhindered, the ball goes from y 5 to 3, 1, -1, -3 and -5. It jumps from 1 to -1 across a
    // plank that reaches just 0.025 either side of 0, so checking the end poses alone would miss
    // the hit. A stopped ball stays above 0.
    const float y = ball->position().y;
    // Box2D caps travel at 2 m per step, so the ball covers 10 m in five steps, not 20.
    if (GetParam().stopped) EXPECT_GT(y, 0.0f);
    else EXPECT_LT(y, -4.0f);
}

// The last two rows differ in the detection mode alone, which pins the different outcome on that
// setting.
INSTANTIATE_TEST_SUITE_P(Physics, Tunnelling,
    ::testing::Values(TunnelCase{"ContinuousAgainstStatic", "Continuous", false, true},
                      // Box2D sweeps every body against static geometry.
                      TunnelCase{"DiscreteAgainstStatic", "Discrete", false, true},
                      TunnelCase{"ContinuousAgainstMoving", "Continuous", true, true},
                      TunnelCase{"DiscreteAgainstMovingPassesThrough", "Discrete", true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsBodies, KinematicMovePositionArrivesInOneStepAndKeepsItsVelocity) {
    Load(FloatingBox(R"(, "bodyType": "Kinematic")"));
    auto* rb = Get<Rigidbody2D>("Box");
    // The distance is the root of 1 + 4, about 2.24 m, just above the 2 m limit per step. The call
    // itself moves nothing; the target is reached by the next step.
    rb->MovePosition({1.0f, -2.0f});  // further than Box2D lets a body travel in one step
    EXPECT_EQ(rb->position(), Vector2(0.0f, 0.0f));
    Steps(1);
    EXPECT_NEAR(rb->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->position().y, -2.0f, 1e-5f);
    // Whatever speed carried the body there must not remain, or the three further steps below
    // would push it past the target.
    EXPECT_EQ(rb->velocity(), Vector2(0.0f, 0.0f));
    // The step also writes the new pose back to the transform.
    EXPECT_EQ(rb->transform().position().xy(), rb->position());
    Steps(3);
    EXPECT_NEAR(rb->position().x, 1.0f, 1e-5f) << "kinematic bodies ignore gravity";
}

TEST_F(PhysicsBodies, MassOverridesDensitiesUnlessZero) {
    Load(R"({"objects": [
        {"name": "Set", "components": [{"type": "Rigidbody2D", "mass": 2}, {"type": "BoxCollider2D", "density": 5}]},
        {"name": "Auto", "position": [3, 0], "components": [{"type": "Rigidbody2D", "mass": 0},
                                                            {"type": "BoxCollider2D", "density": 5}]}
    ]})");
    EXPECT_FLOAT_EQ(Get<Rigidbody2D>("Set")->mass(), 2.0f);
    // A mass of 0 means it is worked out from the shapes: area 1 * 1 times density 5 gives 5.
    // Doubling the width below gives 2 * 5 = 10.
    EXPECT_FLOAT_EQ(Get<Rigidbody2D>("Auto")->mass(), 5.0f);
    Get<engine::BoxCollider2D>("Auto")->SetSize({2.0f, 1.0f});
    EXPECT_FLOAT_EQ(Get<Rigidbody2D>("Auto")->mass(), 10.0f);
    // The same change of shape on the body with a set mass must not bring the density back in: it
    // would give 10 instead of 2.
    Get<engine::BoxCollider2D>("Set")->SetSize({2.0f, 1.0f});
    EXPECT_FLOAT_EQ(Get<Rigidbody2D>("Set")->mass(), 2.0f);
}

TEST_F(PhysicsBodies, InterpolatedPoseBlendsTheLastTwoSteps) {
    Load(R"({"objects": [
        {"name": "Smooth", "components": [{"type": "Rigidbody2D", "interpolation": "Interpolate"}, {"type": "CircleCollider2D"}]},
        {"name": "Plain", "position": [3, 0], "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D"}]}
    ]})");
    auto* smooth = Get<Rigidbody2D>("Smooth");
    auto* plain = Get<Rigidbody2D>("Plain");
    // A frame exactly one step long runs one physics step and leaves no time over, so p0 and p1
    // are the poses of two successive steps.
    rt.Frames(1, kStep);
    const Vector2 p0 = smooth->position();
    rt.Frames(1, kStep);
    const Vector2 p1 = smooth->position();
    // The body must really be falling; with equal poses the blend checks below would pass whatever
    // the blend does.
    ASSERT_LT(p1.y, p0.y);
    EXPECT_NEAR(world.InterpolationAlpha(), 0.0f, 1e-4f);
    // With alpha 0 the shown pose is the older of the two, so an interpolated body is drawn one
    // step behind its simulated position.
    EXPECT_NEAR(smooth->InterpolatedPosition().y, p0.y, 1e-6f);

    rt.Frames(1, kStep / 2);  // half a step: no physics step this frame
    EXPECT_NEAR(world.InterpolationAlpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(smooth->InterpolatedPosition().y, (p0.y + p1.y) / 2, 1e-6f);
    // Without interpolation the latest simulated position is returned, whatever the alpha.
    EXPECT_EQ(plain->InterpolatedPosition(), plain->position());

    // The two halves add up to a full step, so physics runs again: the position moves past p1,
    // alpha returns to 0, and p1 is now the older pose.
    rt.Frames(1, kStep / 2);
    EXPECT_LT(smooth->position().y, p1.y);
    EXPECT_NEAR(smooth->InterpolatedPosition().y, p1.y, 1e-6f);
}

TEST_F(PhysicsBodies, WorldFollowsProjectSettingsChangedAtRunTime) {
    Load(R"({"objects": [
        {"name": "Ball", "layer": "Player", "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.2}]},
        {"name": "Floor", "layer": "Ground", "position": [0, -0.3], "components": [{"type": "BoxCollider2D", "size": [4, 0.2]}]}
    ]})");
    auto* ball = Get<Rigidbody2D>("Ball");
    // The floor's top is at -0.3 + 0.1 = -0.2 and the ball's radius is 0.2, so it rests with its
    // centre near 0, well above the -0.1 limit.
    Steps(20);
    EXPECT_GT(ball->position().y, -0.1f) << "rests on the floor";
    // Both settings are changed on the live project without reloading the scene, while the ball is
    // still touching the floor.
    rt->project().SetLayersCollide(test::kPlayer, test::kGround, false);
    rt->project().gravity = {0.0f, -20.0f};
    // The first step takes the new settings in. The speed gained in the second is then gravity
    // alone, -20 * 0.02 = -0.4 m/s; any contact left over would make it smaller.
    Steps(1);
    const float v = ball->velocity().y;
    Steps(1);
    EXPECT_NEAR(ball->velocity().y - v, -20.0f * kStep, 1e-4f) << "falls through, with the new gravity";
}

// PhysicsBodies of several shapes tumbling over a bumpy edge, hopping on contact, one on a rope.
Json TumblingScene() {
    Json objects = Json::array();
    Json ground = Json::parse(R"({"name": "Ground", "components": [{"type": "EdgeCollider2D"}]})");
    Json points = Json::array();
    // Gives 41 points from x -20 to 20. The remainders run 0, 2, 4, 1, 3, so the heights repeat as
    // -1, -0.2, 0.6, -0.6, 0.2: uneven ground without any random numbers.
    for (int i = 0; i <= 40; ++i) points.push_back({i - 20.0f, 0.4f * static_cast<float>((i * 7) % 5) - 1.0f});
    ground["components"][0]["points"] = points;
    objects.push_back(ground);
    // The polygon is concave: its third point, (0, 0.1), cuts a notch into the right side.
    const char* shapes[] = {R"({"type": "BoxCollider2D", "size": [0.5, 0.4]})", R"({"type": "CircleCollider2D", "radius": 0.25})",
                            R"({"type": "CapsuleCollider2D", "size": [0.3, 0.8]})",
                            R"({"type": "PolygonCollider2D", "points": [[-0.3, -0.3], [0.3, -0.3], [0, 0.1], [0.3, 0.3], [-0.3, 0.3]]})"};
    // Four rows of eight, with all values derived from the index so that runs start alike. Body13,
    // for instance, is a circle in column 5 of row 1, at (1.0, 2.9), turned by 169 degrees.
    for (int i = 0; i < 32; ++i) {
        Json body = Json::parse(R"({"components": [{"type": "Rigidbody2D"}, {"type": "HopOnContact"}]})");
        body["name"] = "Body" + std::to_string(i);
        body["position"] = {static_cast<float>(i % 8) * 0.7f - 2.5f, 2.0f + static_cast<float>(i / 8) * 0.9f};
        body["rotation"] = i * 13;
        body["components"].push_back(Json::parse(shapes[i % 4]));
        objects.push_back(body);
    }
    // Body5 starts at (1, 2), about 4.5 m from the hook, so the joint, with its length of 3, is
    // stretched from the first step.
    objects.push_back(Json::parse(R"({"name": "Hook", "position": [3, 6], "components": [
        {"type": "SpringJoint2D", "connectedBody": {"ref": "Body5", "component": "Rigidbody2D"}, "distance": 3,
         "frequency": 3, "dampingRatio": 0.3}]})"));
    return {{"objects", objects}};
}

// Uses a new runtime and world per call, so nothing carries over from an earlier run. The world is
// declared after the runtime and is therefore destroyed before it.
std::vector<std::uint32_t> RunTumblingScene(int steps) {
    test::TestRuntime rt(test::PhysicsProject());
    engine::PhysicsWorld world;
    rt->AddSystem(&world);
    EXPECT_TRUE(rt->LoadSceneFromJson(TumblingScene(), "Test"));
    rt.FixedFrames(steps);
    std::vector<std::uint32_t> bits;
    for (const auto& root : rt->activeScene().roots()) {
        auto* rb = root->GetComponent<Rigidbody2D>();
        // Skips the ground and the hook, which have no body to read.
        if (!rb) continue;
        for (float f : {rb->position().x, rb->position().y, rb->rotation(), rb->velocity().x}) {
            std::uint32_t u;
            // Copies the raw bits for an exact comparison: as floats, 0 and -0 would count as
            // equal and a NaN would differ from itself.
            std::memcpy(&u, &f, sizeof u);
            bits.push_back(u);
        }
    }
    return bits;
}

TEST(PhysicsDeterminism, SameSceneTwiceGivesBitIdenticalPoses) {
    const auto first = RunTumblingScene(300);
    const auto second = RunTumblingScene(300);
    // 32 bodies with four values each, 128 in all; this keeps two empty results from passing as
    // identical.
    ASSERT_EQ(first.size(), 32u * 4u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunTumblingScene(299)) << "the scene is still moving, so the comparison means something";
}

TEST(PhysicsWorldLifetime, ComponentsJoinAWorldMadeLaterAndKeepTheirSettingsAfterIt) {
    test::TestRuntime rt(test::PhysicsProject());
    ASSERT_TRUE(rt->LoadSceneFromJson(Json::parse(R"({"objects": [
        {"name": "Ball", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D"}]}]})"),
                                      "Test"));
    auto* ball = rt->activeScene().Find("Ball")->GetComponent<Rigidbody2D>();
    // Set while no world exists, so the component has to hold the value itself until one is added.
    ball->SetVelocity({2.0f, 0.0f});
    rt.FixedFrames(3);
    EXPECT_FALSE(ball->isSimulated());
    EXPECT_EQ(ball->position(), Vector2(0.0f, 0.0f));
    {
        engine::PhysicsWorld world;
        // Adding the world must take in the components that are already in the scene; the checks
        // come before any step has run.
        rt->AddSystem(&world);
        EXPECT_TRUE(ball->isSimulated());
        EXPECT_TRUE(rt->activeScene().Find("Ball")->GetComponent<engine::Collider2D>()->isSimulated());
        rt.FixedFrames(5);
        // The velocity set earlier came along: 2 m/s over five steps of 0.02 s is 0.2 m.
        EXPECT_NEAR(ball->position().x, 2.0f * 5 * kStep, 1e-5f);
    }
    // The world was destroyed at the end of the block while the ball lives on, so the velocity now
    // has to come from the component again.
    EXPECT_FALSE(ball->isSimulated());
    EXPECT_EQ(ball->velocity(), Vector2(2.0f, 0.0f));
    rt.FixedFrames(2);  // the runtime no longer steps the gone world
}

TEST_F(PhysicsBodies, RigidbodyAddedLaterCarriesTheCollidersAndHandsThemBackWhenDestroyed) {
    Load(R"({"objects": [{"name": "Crate", "position": [0, 5], "components": [{"type": "BoxCollider2D"}]}]})");
    engine::GameObject* crate = Find("Crate");
    auto* box = crate->GetComponent<engine::BoxCollider2D>();
    // A collider without a body is not moved by gravity, so the crate hangs at 5. This is the
    // baseline for the fall below.
    Steps(5);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 5.0f);
    auto* rb = crate->AddComponent<Rigidbody2D>();
    // The new body must take over the collider that was there before it, without waiting for a
    // step.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Steps(10);
    const float fallen = crate->transform().position().y;
    EXPECT_LT(fallen, 4.9f);
    EXPECT_LT(box->bounds().center().y, 4.9f);
    // Destroyed at once, so the checks can follow directly; rb must not be used from here on.
    engine::Object::DestroyImmediate(rb);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_TRUE(box->isSimulated());
    Steps(10);
    // The crate stays where it had fallen to, and the collider is simulated there as it was before
    // the body existed, not back at its starting height.
    EXPECT_FLOAT_EQ(crate->transform().position().y, fallen);
    EXPECT_NEAR(box->bounds().center().y, fallen, 1e-5f);
}

}  // namespace
