/*
 * Follows the rope from press to release: where it is anchored, how long it starts, how each held
 * physics step changes its length, and what ends the swing. Input goes through the control panel,
 * physics frames drive the holding, and the results are read from the spring joint, the line and
 * the body. The starting length depends on where the swing point is at the press, so a test that
 * expects an exact length places the body first.
 */
#include <cmath>

#include "engine/core/Time.h"
#include "game/camera/MainCamera.h"
#include "game_player/PlayerFixture.h"

using engine::Vector2;
using game::GameStatus;
using game::PlayerStatus;
using test::Recorder;

namespace {

// The camera stands at (0, 0): the anchor is at (0, 6.5). The swing point is (0.2, 0.3) from the body.
class RopeTest : public test::PlayerTest {
protected:
    // Puts the body so that its swing point is at (0, y), straight under the anchor.
    void SwingPointAt(float y) {
        // Subtracts the swing point's offset: for y 0.25 the body goes to (-0.2, -0.05), which
        // puts the swing point at (0, 0.25).
        PlaceBody({-0.2f, y - 0.3f});
        body().SetVelocity({0.0f, 0.0f});
    }
    // The actual distance at this moment. It can differ from the joint's own length, because the
    // spring gives.
    float Gap() {
        const engine::Vector3 s = swingPoint(), a = rope().transform().position();
        return std::hypot(s.x - a.x, s.y - a.y);
    }
    // 0.06 per step. This holds only for the default fixedStep of the setup; a test with another
    // step needs its own value.
    static constexpr float kReelStep = 3.0f * 0.02f;  // _speedDragLaocetSilk × the physics step
};

struct AttachCase {
    Vector2 before;
    Vector2 after;
};
void PrintTo(const AttachCase& c, std::ostream* os) { *os << c.before.x << "," << c.before.y; }

class RopeAttachTest : public RopeTest, public ::testing::WithParamInterface<AttachCase> {};

TEST_P(RopeAttachTest, LimitsTheVerticalSpeedOnly) {
    Build();
    Play();
    body().SetVelocity(GetParam().before);
    // No frame runs after the press, so the limit is applied by the press itself.
    Press();
    EXPECT_FLOAT_EQ(body().velocity().x, GetParam().after.x);
    EXPECT_FLOAT_EQ(body().velocity().y, GetParam().after.y);
}

// The vertical speed is cut to between -5 and 5 with its sign kept: -12 becomes -5, 8 becomes 5.
// Values within the range, 5 included, pass unchanged, and so does the horizontal speed.
INSTANTIATE_TEST_SUITE_P(Table, RopeAttachTest,
                         ::testing::Values(AttachCase{{3, -12}, {3, -5}}, AttachCase{{-1, 8}, {-1, 5}},
                                           AttachCase{{2, -3}, {2, -3}}, AttachCase{{0, 5}, {0, 5}}));

TEST_F(RopeTest, APressHangsTheRopeAboveTheViewAQuarterShorterThanTheGap) {
    Build();
    Play();
    SwingPointAt(0.25f);  // 6.25 under the anchor
    Press();

    const engine::Vector3 anchor = rope().transform().position();
    EXPECT_FLOAT_EQ(anchor.x, 0.0f);
    EXPECT_FLOAT_EQ(anchor.y, 6.5f);
    EXPECT_EQ(anchor.z, 0.0f);
    // The quarter is 0.25 units, not a share of the gap: 6.25 - 0.25 = 6. A share would give about
    // 4.69.
    EXPECT_NEAR(joint().distance(), 6.0f, 1e-5f);
    EXPECT_TRUE(joint().enabled());
    EXPECT_TRUE(line().enabled());
    // The line's end is given relative to the anchor and spans the full gap of 6.25, not the
    // shorter joint length.
    const engine::Vector3 end = line().GetPosition(1);
    EXPECT_NEAR(end.x, 0.0f, 1e-5f);
    EXPECT_NEAR(end.y, -6.25f, 1e-5f);
    EXPECT_EQ(end.z, 0.0f);
    // Fastened at the swing point, in the body's own coordinates.
    EXPECT_NEAR(joint().connectedAnchor().x, 0.2f, 1e-6f);
    EXPECT_NEAR(joint().connectedAnchor().y, 0.3f, 1e-6f);
    EXPECT_EQ(player().playerStatus(), PlayerStatus::Swing);
    EXPECT_EQ(Recorder::Take(), (std::vector<std::string>{"swing start"}));
}

TEST_F(RopeTest, BeforeAnyPressTheRopeIsOff) {
    Build();
    EXPECT_FALSE(joint().enabled());
    EXPECT_FALSE(line().enabled());
}

TEST_F(RopeTest, HoldingReelsInBySpeedTimesStep) {
    Build();
    Play();
    SwingPointAt(0.25f);
    Press();
    rt->FixedFrames(10);
    // 10 × 0.06 = 0.6 taken in, leaving 5.4.
    EXPECT_NEAR(joint().distance(), 6.0f - 10 * kReelStep, 1e-4f);
    EXPECT_EQ(Recorder::Count("swing hold"), 10);
    // Above 1000 the rope would pay out instead, so this confirms that the reeling case is the one
    // measured.
    EXPECT_LT(joint().reactionForceMagnitude(), 1000.0f);
}

TEST_F(RopeTest, ReelingStopsOnceTheRopeIsTwoOrShorter) {
    Build();
    Play();
    // A gap of 2.28 makes a rope of 2.03, just long enough for one more step of 0.06.
    SwingPointAt(6.5f - 2.28f);
    Press();
    ASSERT_NEAR(joint().distance(), 2.03f, 1e-5f);
    rt->FixedFrames(1);
    EXPECT_NEAR(joint().distance(), 1.97f, 1e-5f);
    rt->FixedFrames(10);
    // The limit is tested before a step and does not clamp the result, so the rope can end up to
    // one step shorter than 2.
    EXPECT_NEAR(joint().distance(), 1.97f, 1e-5f);
}

// A 200 kg body hanging on a rod strains it far above 1000: every held step pays out, also below 2.
TEST_F(RopeTest, AStrainedRopePaysOutEveryHeldStep) {
    test::PlayerSetup setup;
    setup.mass = 200.0f;
    setup.gravityScale = 1.0f;
    setup.ropeFrequency = 0.0f;
    Build(setup);
    Play();
    // The gap of 1.75 gives a length of 1.5. That is already below 2, where an unstrained rope
    // would stand still.
    SwingPointAt(6.5f - 1.75f);
    Press();
    ASSERT_NEAR(joint().distance(), 1.5f, 1e-5f);
    rt->FixedFrames(1);  // the first hold sees no strain yet
    for (int i = 0; i < 10; ++i) {
        const float before = joint().distance();
        // The strain left by the previous step decides what the next one does, so it must be over
        // the limit before every step.
        ASSERT_GT(joint().reactionForceMagnitude(), 1000.0f) << "step " << i;
        rt->FixedFrames(1);
        EXPECT_NEAR(joint().distance(), before + kReelStep, 1e-5f) << "step " << i;
    }
}

TEST_F(RopeTest, TheAnchorFollowsTheViewOnEveryHeldStep) {
    test::PlayerSetup setup;
    setup.cameraSpeed = 2.0f;
    Build(setup);
    Play();
    Press();
    rt->FixedFrames(10);
    // Each step places the anchor where the view stood before that frame moved it.
    const float cameraX = game::MainCamera::Instance->transform().position().x;
    // The camera covers 2 × 0.02 = 0.04 per step, and the anchor trails it by exactly that much.
    EXPECT_NEAR(rope().transform().position().x, cameraX - 2.0f * 0.02f, 1e-4f);
    EXPECT_FLOAT_EQ(rope().transform().position().y, 6.5f);
}

TEST_F(RopeTest, ReleasingKeepsTheVelocity) {
    Build();
    Play();
    Press();
    rt->FixedFrames(5);
    const Vector2 v = body().velocity();
    // Gravity is 0 here, so this speed comes from the rope. Without it, keeping the velocity would
    // prove nothing.
    ASSERT_GT(std::fabs(v.y), 0.0f);
    Release();
    EXPECT_EQ(body().velocity().x, v.x);
    EXPECT_EQ(body().velocity().y, v.y);
    EXPECT_FALSE(joint().enabled());
    EXPECT_FALSE(line().enabled());
    // Releasing sets Idle at once, whatever the speed. The next step works the status out from the
    // velocity again and finds Fly.
    EXPECT_EQ(player().playerStatus(), PlayerStatus::Idle);
    EXPECT_EQ(Recorder::Count("swing end"), 1);
    rt->FixedFrames(1);
    EXPECT_EQ(player().playerStatus(), PlayerStatus::Fly);
}

TEST_F(RopeTest, HidingThePanelEndsTheSwing) {
    Build();
    Play();
    Press();
    rt->FixedFrames(2);
    // Deactivating the panel has to count as a release, since no pointer-up is sent here. The rope
    // would otherwise stay attached.
    Find("Control")->SetActive(false);
    EXPECT_FALSE(joint().enabled());
    EXPECT_FALSE(line().enabled());
    EXPECT_EQ(player().playerStatus(), PlayerStatus::Idle);
    rt->FixedFrames(3);
    EXPECT_EQ(Recorder::Count("swing end"), 1);
    // Only the two frames before hiding count; the three after it add no hold and no second end.
    EXPECT_EQ(Recorder::Count("swing hold"), 2);
}

TEST_F(RopeTest, ADeadPlayerStillHoldingKeepsReelingUnderAStillAnchor) {
    test::PlayerSetup setup;
    setup.cameraSpeed = 2.0f;
    Build(setup);
    Play();
    Press();
    rt->FixedFrames(3);
    player().TakeDamage(100);
    ASSERT_EQ(game::GameManager::gameStatus, GameStatus::Result);
    // One frame in the Result status passes before the reference values are read, so the
    // comparison covers only frames after the death.
    rt->FixedFrames(1);
    const float x = rope().transform().position().x;
    const float length = joint().distance();
    rt->FixedFrames(5);
    EXPECT_TRUE(joint().enabled());
    // Death does not detach the rope: five more held steps take in 5 × 0.06 = 0.3.
    EXPECT_NEAR(joint().distance(), length - 5 * kReelStep, 1e-4f);
    EXPECT_EQ(rope().transform().position().x, x);
}

TEST_F(RopeTest, APressWhileSwingingStartsANewSwingFromWhereThePlayerIs) {
    Build();
    Play();
    SwingPointAt(0.25f);
    Press();
    rt->FixedFrames(10);
    Press();
    // The length is measured afresh from the present gap, not carried on from the 5.4 that the
    // first swing had reached.
    EXPECT_NEAR(joint().distance(), Gap() - 0.25f, 1e-4f);
    EXPECT_EQ(Recorder::Count("swing start"), 2);
}

}  // namespace
