/*
 * Checks the system that steps animators inside the engine's frame loop: which animators it steps,
 * by how much, and at what point of the frame. The timing tests add a system to the runtime, run
 * frames of 1/60 s and read the state time. System and animators may come and go in either order,
 * so a system made late and one destroyed early are covered too. The rest deals with parameter
 * warnings and with animators created from a scene file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/core/Time.h"

using engine::AnimationSystem;
using engine::Animator;
using engine::AnimatorController;
using ::testing::HasSubstr;

namespace {

// Sets "isMove" in its frame update and notes, in its late update, what the animator shows.
class MoveDriver : public engine::Behaviour {
public:
    // Used without a null check in both callbacks, so it must be set before the first frame runs.
    Animator* animator = nullptr;
    std::vector<std::string> seenInLateUpdate;
    void Update() override { animator->SetBool("isMove", true); }
    void LateUpdate() override { seenInLateUpdate.push_back(animator->GetCurrentStateName()); }
};

class AnimationSystems : public ::testing::Test {
protected:
    AnimationSystems() {
        // Idle lasts 100 s so that no test reaches its end, and its state time can be compared
        // directly with the frames run.
        controller = fx.Load("walk.json", R"({"defaultState": "Idle",
          "parameters": [{"name": "isMove", "type": "bool"}, {"name": "Character", "type": "int"}],
          "states": [{"name": "Idle", "clip": {"length": 100}}, {"name": "Walk", "clip": {"frameRate": 4, "frames": )" +
                                              test::FramesJson(4) + R"(}}],
          "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "isMove", "mode": "True"}]}]})");
    }
    // The time scale is global; resetting it here also covers a test that stops at a failed
    // assertion.
    ~AnimationSystems() override { engine::Time::SetTimeScale(1.0f); }

    test::AnimFixture fx;
    AnimatorController* controller = nullptr;
};

TEST_F(AnimationSystems, StepsLiveAnimatorsOncePerFrameWithTheScaledTime) {
    AnimationSystem system;
    (*fx.rt)->AddSystem(&system);
    Animator* a = fx.MakeAnimated(controller);
    EXPECT_EQ(system.AnimatorCount(), 1u);
    // 30 frames of 1/60 s make 0.5 s. At scale 0.5 the next 60 frames add another 0.5 s, and at
    // scale 0 they add nothing.
    fx.rt->Frames(30);
    EXPECT_NEAR(a->GetCurrentStateTime(), 0.5, 1e-4);
    engine::Time::SetTimeScale(0.5f);
    fx.rt->Frames(60);
    EXPECT_NEAR(a->GetCurrentStateTime(), 1.0, 1e-4);
    engine::Time::SetTimeScale(0.0f);
    fx.rt->Frames(60);
    EXPECT_NEAR(a->GetCurrentStateTime(), 1.0, 1e-4);
}

TEST_F(AnimationSystems, OnlyEnabledAnimatorsOnActiveObjectsAreStepped) {
    AnimationSystem system;
    (*fx.rt)->AddSystem(&system);
    Animator* a = fx.MakeAnimated(controller);
    Animator* b = fx.MakeAnimated(controller, "Other");
    a->SetEnabled(false);
    fx.rt->Frames(6);
    EXPECT_DOUBLE_EQ(a->GetCurrentStateTime(), 0.0);
    EXPECT_NEAR(b->GetCurrentStateTime(), 0.1, 1e-4);
    EXPECT_EQ(system.AnimatorCount(), 1u);

    a->SetEnabled(true);
    b->gameObject().SetActive(false);
    fx.rt->Frames(6);
    EXPECT_NEAR(a->GetCurrentStateTime(), 0.1, 1e-4);
    EXPECT_NEAR(b->GetCurrentStateTime(), 0.1, 1e-4);  // kept its state while inactive

    engine::Object::Destroy(&a->gameObject());
    // Afterwards a is destroyed and b is still inactive, so the count is 0.
    fx.rt->Frames(1);
    EXPECT_EQ(system.AnimatorCount(), 0u);
}

TEST_F(AnimationSystems, ParametersSetInTheFrameShowBeforeTheLateUpdate) {
    AnimationSystem system;
    (*fx.rt)->AddSystem(&system);
    Animator* a = fx.MakeAnimated(controller);
    auto* driver = a->gameObject().AddComponent<MoveDriver>();
    driver->animator = a;
    // Within this one frame, Update sets isMove, the system steps the animator into Walk, and
    // LateUpdate sees it. A system that stepped before Update would still show Idle here.
    fx.rt->Frames(1);
    EXPECT_THAT(driver->seenInLateUpdate, ::testing::ElementsAre("Walk"));
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/f0.svg");
}

TEST_F(AnimationSystems, SystemMadeLaterTakesOverLiveAnimators) {
    Animator* a = fx.MakeAnimated(controller);
    fx.rt->Frames(6);
    EXPECT_DOUBLE_EQ(a->GetCurrentStateTime(), 0.0);  // no system: only stepped by hand
    a->Update(0.25f);
    EXPECT_DOUBLE_EQ(a->GetCurrentStateTime(), 0.25);

    // A new system picks up animators that were enabled before it existed. Six frames add 0.1 s to
    // the 0.25 s stepped by hand.
    AnimationSystem system;
    (*fx.rt)->AddSystem(&system);
    EXPECT_EQ(system.AnimatorCount(), 1u);
    fx.rt->Frames(6);
    EXPECT_NEAR(a->GetCurrentStateTime(), 0.35, 1e-4);
}

TEST_F(AnimationSystems, SystemGoneBeforeItsAnimatorsLeavesThemStandingStill) {
    Animator* a = nullptr;
    {
        AnimationSystem system;
        (*fx.rt)->AddSystem(&system);
        a = fx.MakeAnimated(controller);
        fx.rt->Frames(6);
    }
    EXPECT_EQ(AnimationSystem::Current(), nullptr);
    fx.rt->Frames(6);
    a->SetEnabled(false);  // must not reach the system that is gone
    a->SetEnabled(true);
    // Disabling and enabling again does not restart the state: the 0.1 s from the first six frames
    // remains.
    EXPECT_NEAR(a->GetCurrentStateTime(), 0.1, 1e-4);
}

TEST_F(AnimationSystems, UnknownParameterWarnsOncePerNameAndChangesNothing) {
    Animator* a = fx.MakeAnimated(controller);
    engine::LogCapture log;
    a->SetBool("isJump", true);
    a->SetBool("isJump", true);
    EXPECT_FALSE(a->GetBool("isJump"));
    // The warning is tracked per name, not per setter, so SetTrigger on the same name adds none.
    a->SetTrigger("isJump");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("isJump"));
    EXPECT_TRUE(log.Contains("anim/walk.json"));

    a->SetFloat("Speed", 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    // A known name of another type is refused too, and the value stays.
    a->SetInteger("isMove", 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("'isMove' is a bool, not an int"));
    EXPECT_FALSE(a->GetBool("isMove"));
    a->Update(0.0f);
    EXPECT_TRUE(a->IsInState("Idle"));

    auto* bare = fx.rt->Make("Bare")->AddComponent<Animator>();
    // Without a controller there are no parameters, so even Character, which walk.json declares,
    // gives a warning, the fourth.
    bare->SetInteger("Character", 2);
    bare->Update(0.1f);
    EXPECT_EQ(bare->GetCurrentStateName(), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
}

TEST_F(AnimationSystems, AnimatorFromASceneFile) {
    AnimationSystem system;
    (*fx.rt)->AddSystem(&system);
    const auto scene = engine::Json::parse(R"({"objects": [
      {"name": "Hero", "components": [{"type": "SpriteRenderer"},
                                      {"type": "Animator", "controller": "anim/walk.json", "speed": 2}]}]})");
    ASSERT_TRUE((*fx.rt)->LoadSceneFromJson(scene, "Level"));
    engine::GameObject* hero = (*fx.rt)->activeScene().Find("Hero");
    ASSERT_NE(hero, nullptr);
    auto* a = hero->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // Compares pointers: the path in the scene leads to the asset the fixture already loaded, not
    // to a second copy.
    EXPECT_EQ(a->controller(), controller);
    a->SetBool("isMove", true);
    fx.rt->Frames(1);
    EXPECT_TRUE(a->IsInState("Walk"));
    // 8/60 * 2 = 0.267 s, and 0.267 * 4 = 1.07 gives frame 1.
    fx.rt->Frames(8);  // 8/60 s at speed 2: past the first quarter second
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/f1.svg");
}

TEST_F(AnimationSystems, SceneNamingABrokenControllerIsRefusedWithItsError) {
    fx.Write("anim/broken.json", R"({"defaultState": "Nope", "states": [{"name": "A"}]})");
    const auto scene = engine::Json::parse(R"({"objects": [
      {"name": "Hero", "components": [{"type": "Animator", "controller": "anim/broken.json"}]}]})");
    engine::Log::SetQuiet(true);
    engine::LogCapture log;
    EXPECT_FALSE((*fx.rt)->LoadSceneFromJson(scene, "Level"));
    engine::Log::SetQuiet(false);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    // The message chains both places: first the path in the scene, then the controller file with
    // its own path and problem.
    EXPECT_THAT(log.Lines().back().message, HasSubstr("$.objects[0].components[0].controller"));
    EXPECT_THAT(log.Lines().back().message, HasSubstr("anim/broken.json: $.defaultState: unknown state 'Nope'"));
}

}  // namespace
