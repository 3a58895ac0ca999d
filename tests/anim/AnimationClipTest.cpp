/*
 * Checks what a playing clip writes to an object: the sprite frame for a given clip time, the
 * interpolated property tracks, and everything it must leave alone. A test writes a controller as
 * JSON through the fixture, puts it on an object and steps the animator by hand. The first step is
 * usually Update(0), which enters the default state at clip time 0, so later steps add up to the
 * time being checked. No AnimationSystem is created here, so clip time moves by these Update calls
 * alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimTestSupport.h"

using engine::Animator;
using engine::AnimatorController;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

class Clips : public ::testing::Test {
protected:
    test::AnimFixture fx;
    // Gives each OneState call in a test its own file name. An asset loaded by path is shared, so
    // a second clip needs a second path.
    int files = 0;

    // A controller with one state playing the clip.
    AnimatorController* OneState(const std::string& clip, bool loop = true) {
        return fx.Load("c" + std::to_string(files++) + ".json",
                       std::string(R"({"defaultState": "S", "states": [{"name": "S", "loop": )") +
                           (loop ? "true" : "false") + R"(, "clip": )" + clip + "}]}");
    }
};

// Four frames at 4 per second: one second of clip.
TEST_F(Clips, SpriteFrameAtAGivenTime) {
    struct Case {
        bool loop;
        float time;
        int frame;
    };
    // A looping clip shows frame floor((time mod 1) * 4): 2.6 s wraps to 0.6 s, and 0.6 * 4 = 2.4
    // gives frame 2. Without looping, time stops at the end, so 1.0 s and 7.5 s both keep frame 3
    // instead of going back to frame 0.
    const Case cases[] = {{true, 0.0f, 0},  {true, 0.3f, 1},  {true, 0.5f, 2},   {true, 0.99f, 3},
                          {true, 1.1f, 0},  {true, 2.6f, 2},  {false, 0.5f, 2},  {false, 0.99f, 3},
                          {false, 1.0f, 3}, {false, 7.5f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop ? "loop" : "once") + " at " + std::to_string(c.time));
        Animator* a = fx.MakeAnimated(OneState(R"({"frameRate": 4, "frames": )" + test::FramesJson(4) + "}", c.loop));
        a->Update(0.0f);
        a->Update(c.time);
        EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/f" + std::to_string(c.frame) + ".svg");
    }
}

TEST_F(Clips, SpeedsOfAnimatorAndStateMultiply) {
    // Eight frames last 2 s, so 1 s at speed 3.0 * 0.5 = 1.5 lands inside the clip, and 1.5 * 4
    // gives frame 6 without a wrap.
    AnimatorController* controller = fx.Load("speed.json", R"({"defaultState": "S",
        "states": [{"name": "S", "speed": 0.5, "clip": {"frameRate": 4, "frames": )" + test::FramesJson(8) + R"(}}]})");
    Animator* a = fx.MakeAnimated(controller);
    a->SetSpeed(3.0f);
    a->Update(0.0f);
    a->Update(1.0f);  // 1.5 s of clip
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/f6.svg");
    a->SetSpeed(-2.0f);  // counts as 0
    // If the minus sign counted, this step would go back by 1 s to 0.5 s and show f2.
    a->Update(1.0f);
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/f6.svg");
}

TEST_F(Clips, PropertyTracksInterpolateLinearlyAndHoldTheirEnds) {
    // Loop is off, so the row at 3 s holds the last keys; a looping clip would be back at its
    // start.
    Animator* a = fx.MakeAnimated(OneState(R"({"tracks": [
        {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, 4]}]},
        {"property": "localRotation", "keys": [{"time": 0.5, "value": 0}, {"time": 1, "value": 90}]},
        {"property": "localScale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.5, "value": [3, 2]},
                                            {"time": 1, "value": [1, 1]}]},
        {"property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": "#00000000"}]}]})",
                                           false));
    engine::Transform& tr = a->transform();
    // x and y start at values no key holds, so a track that wrote nothing would show. z = 5 must
    // survive, as the position keys have two numbers.
    tr.SetLocalPosition({9, 9, 5});
    struct Case {
        float time;
        Vector2 position;
        float rotation;
        Vector2 scale;
        float grey;
    };
    // At 0.75 s the position is 0.75 * (2, 4) = (1.5, 3). The rotation is halfway between its keys
    // at 0.5 and 1, so 45. The scale is halfway back from (3, 2) to (1, 1), so (2, 1.5). At 0.25 s
    // the rotation has not reached its first key and holds that key's 0.
    const Case cases[] = {{0.0f, {0, 0}, 0, {1, 1}, 1.0f},       {0.25f, {0.5f, 1}, 0, {2, 1.5f}, 0.75f},
                          {0.75f, {1.5f, 3}, 45, {2, 1.5f}, 0.25f}, {1.0f, {2, 4}, 90, {1, 1}, 0.0f},
                          {3.0f, {2, 4}, 90, {1, 1}, 0.0f}};
    a->Update(0.0f);
    float now = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.time));
        // The table holds absolute times but Update takes a step, so the rows must stay in rising
        // order: going from 0.25 to 0.75 is a step of 0.5.
        a->Update(c.time - now);
        now = c.time;
        EXPECT_NEAR(tr.localPosition().x, c.position.x, 1e-4f);
        EXPECT_NEAR(tr.localPosition().y, c.position.y, 1e-4f);
        EXPECT_FLOAT_EQ(tr.localPosition().z, 5.0f);  // depth is not animated
        EXPECT_NEAR(tr.localRotation(), c.rotation, 1e-3f);
        EXPECT_NEAR(tr.localScale().x, c.scale.x, 1e-4f);
        EXPECT_NEAR(tr.localScale().y, c.scale.y, 1e-4f);
        const Color color = a->target()->color();
        EXPECT_NEAR(color.g, c.grey, 1e-4f);
        EXPECT_NEAR(color.a, c.grey, 1e-4f);
    }
}

TEST_F(Clips, LoopingTrackStartsOverAtEachLoop) {
    // 2.5 s into a 2 s loop is 0.5 s, a quarter of the way from 0 to 4, so x = 1.
    Animator* a = fx.MakeAnimated(OneState(R"({"tracks": [
        {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0]}, {"time": 2, "value": [4, 0]}]}]})"));
    a->Update(0.0f);
    a->Update(2.5f);
    EXPECT_NEAR(a->transform().localPosition().x, 1.0f, 1e-4f);
}

TEST_F(Clips, TrackWithAPathMovesThatChildOnly) {
    AnimatorController* controller = OneState(R"({"tracks": [
        {"property": "localRotation", "path": "Body/Arm", "keys": [{"time": 0, "value": 30}]},
        {"property": "localRotation", "path": "Body/Leg", "keys": [{"time": 0, "value": 60}]}]})");
    engine::GameObject* root = fx.rt->Make("Root");
    engine::GameObject* body = fx.rt->Make("Body", root);
    engine::GameObject* arm = fx.rt->Make("Arm", body);
    // Capturing starts before the controller is set, so a warning from binding, from a step or
    // from Rebind is counted.
    engine::LogCapture log;
    auto* a = root->AddComponent<Animator>();
    a->SetController(controller);
    a->Update(0.0f);
    a->Update(0.1f);
    a->Rebind();
    a->Update(0.0f);
    EXPECT_FLOAT_EQ(arm->transform().localRotation(), 30.0f);
    EXPECT_FLOAT_EQ(body->transform().localRotation(), 0.0f);
    EXPECT_FLOAT_EQ(root->transform().localRotation(), 0.0f);
    // The missing leg is reported once, not on every frame or rebind.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Body/Leg"));
}

// What a clip does not animate stays the game's: the player's flash colour, a position set by code.
TEST_F(Clips, ClipWritesOnlyWhatItAnimates) {
    Animator* a = fx.MakeAnimated(OneState(R"({"tracks": [
        {"property": "localScale", "keys": [{"time": 0, "value": [2, 2]}]}]})"));
    engine::Sprite* own = fx.SpriteAt("sprites/f7.svg");
    a->target()->SetSprite(own);
    a->target()->SetColor(Color::Red());
    a->transform().SetLocalPosition({3, 4, 0});
    a->transform().SetLocalRotation(10.0f);
    a->Update(0.0f);
    a->Update(0.5f);
    EXPECT_EQ(a->target()->sprite(), own);
    EXPECT_EQ(a->target()->color(), Color::Red());
    EXPECT_EQ(a->transform().localPosition(), Vector3(3, 4, 0));
    EXPECT_FLOAT_EQ(a->transform().localRotation(), 10.0f);
    EXPECT_EQ(a->transform().localScale(), Vector2(2, 2));
    // A value that did not change is not written again, so the physics is not told it moved.
    a->transform().hasChanged = false;
    // The single key gives (2, 2) at 1 s as well, so this step has nothing new to write.
    a->Update(0.5f);
    EXPECT_FALSE(a->transform().hasChanged);
}

TEST_F(Clips, StateWithoutClipLeavesEverythingAlone) {
    AnimatorController* controller = fx.Load("empty.json", R"({"defaultState": "Nothing", "states": [{"name": "Nothing"}]})");
    Animator* a = fx.MakeAnimated(controller);
    engine::Sprite* own = fx.SpriteAt("sprites/f2.svg");
    a->target()->SetSprite(own);
    a->Update(0.0f);
    a->Update(1.0f);
    EXPECT_EQ(a->target()->sprite(), own);
    EXPECT_TRUE(a->IsInState("Nothing"));
}

TEST_F(Clips, TargetIsTheFirstSpriteRendererOnTheObjectOrItsChildren) {
    AnimatorController* controller = OneState(R"({"frames": ["sprites/f1.svg"]})");
    engine::GameObject* root = fx.rt->Make("Root");
    engine::GameObject* hidden = fx.rt->Make("Hidden", root);
    hidden->AddComponent<engine::SpriteRenderer>();
    // Comes before Body among the children, but an inactive object is passed over in the search.
    hidden->SetActive(false);
    engine::GameObject* body = fx.rt->Make("Body", root);
    auto* bodySprite = body->AddComponent<engine::SpriteRenderer>();
    auto* a = root->AddComponent<Animator>();
    a->SetController(controller);
    EXPECT_EQ(a->target(), bodySprite);
    a->Update(0.0f);
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/f1.svg");

    // One set by hand wins.
    auto* other = fx.rt->Make("Other")->AddComponent<engine::SpriteRenderer>();
    a->SetTarget(other);
    a->Rebind();
    a->Update(0.0f);
    EXPECT_EQ(other->sprite(), fx.SpriteAt("sprites/f1.svg"));

    // Without any, frames go nowhere and nothing breaks.
    auto* bare = fx.rt->Make("Bare")->AddComponent<Animator>();
    bare->SetController(controller);
    bare->Update(0.5f);
    EXPECT_EQ(bare->target(), nullptr);
    EXPECT_TRUE(bare->IsInState("S"));
}

}  // namespace
