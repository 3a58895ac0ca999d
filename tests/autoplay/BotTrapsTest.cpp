#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "BotViews.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiSystem.h"
#include "support/TestRuntime.h"
#include "tools/autoplay/BotBrain.h"
#include "tools/autoplay/GameEyes.h"

using engine::Vector2;
using tools::BotBrain;
using tools::BotView;

namespace {

BotView Standing(double time) {
    // On a roof, ahead of the centre: nothing else makes it press.
    BotView view = test::PlayingView({1.0f, -2.4f}, {2.5f, 0.0f}, time);
    view.groundBelow = 0.0f;
    return view;
}

TEST(BotTraps, ATrapCloseAheadOrBelowAFallIsSwungOver) {
    struct Case {
        const char* name;
        float ahead, below;
        Vector2 velocity;
        bool hold;
    };
    constexpr float none = BotView::kNothing;
    const Case cases[] = {
        {"nothing near", none, none, {2.5f, 0.0f}, false},
        {"a trap close ahead", 1.5f, none, {2.5f, 0.0f}, true},
        {"a trap far ahead", 5.0f, none, {2.5f, 0.0f}, false},
        {"falling onto a trap", none, 2.0f, {2.5f, -2.0f}, true},
        {"standing over a trap far below", none, 2.0f, {2.5f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BotBrain brain;
        BotView view = Standing(10.0);
        view.trapAhead = c.ahead;
        view.trapBelow = c.below;
        view.velocity = c.velocity;
        EXPECT_EQ(brain.Decide(view).hold, c.hold) << brain.Decide(view).why;
    }
}

// Spikes hanging over the way are a ceiling: the bot keeps the height it would coast up to clear
// of them, where without them it would swing on up to the top of the view.
TEST(BotTraps, UnderACeilingOfTrapsTheSwingStaysLow) {
    struct Case {
        const char* name;
        float ceiling, y, vy;
        bool hold;
    };
    constexpr float none = BotView::kNothing;
    const Case cases[] = {
        {"rising on the rope, no ceiling", none, 1.0f, 3.0f, true},
        {"rising on the rope, a ceiling far above", 4.0f, -1.0f, 2.0f, true},
        {"rising on the rope close under a ceiling", 4.0f, 2.8f, 0.5f, false},
        {"rising fast enough to coast up into a ceiling", 4.0f, 1.5f, 6.0f, false},
        {"rising slowly at that height", 4.0f, 1.5f, 1.0f, true},
        {"falling just under a ceiling, a trap ahead", 4.0f, 3.0f, -2.0f, false},
        {"falling just under the view's top, a trap ahead", none, 3.0f, -2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BotBrain brain;
        BotView view = Standing(10.0);
        view.position = {-3.0f, c.y};  // behind the centre: it takes the rope
        view.velocity = {2.5f, -1.0f};
        view.groundBelow = 3.0f;
        view.fallAcceleration = 15.7f;
        ASSERT_TRUE(brain.Decide(view).hold);
        view.time += 0.5;
        view.velocity = {2.5f, c.vy};
        view.trapCeiling = c.ceiling;
        view.trapAhead = 2.0f;
        const tools::BotAction action = brain.Decide(view);
        EXPECT_EQ(action.hold, c.hold) << action.why;
    }
}

// The eyes on a bare scene: the player's body at the origin, spikes ahead of it at its height, a
// wall above, a kill zone under it with no roof between, and spikes hanging higher up ahead.
TEST(BotTraps, TheEyesSeeTrapsAheadAndAKillZoneIsNoGround) {
    engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
    test::TestRuntime rt(std::nullopt);
    engine::PhysicsWorld physics;
    engine::Input input;
    engine::UiSystem ui{&input};
    rt->AddSystem(&physics);
    rt->AddSystem(&ui);
    const char* scene = R"({"objects": [
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      {"name": "Body", "layer": "Player", "components": [
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": true},
        {"type": "CapsuleCollider2D", "size": [0.6, 1.2]}, {"type": "PlayerProperty"}]},
      {"name": "Spikes", "position": [3, 0], "components": [
        {"type": "BoxCollider2D", "size": [1, 0.4], "isTrigger": true}, {"type": "TrapDie"}]},
      {"name": "Wall", "layer": "Floor", "position": [0, 4], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
      {"name": "Zone", "layer": "Floor", "position": [0, -5], "components": [
        {"type": "BoxCollider2D", "size": [4, 0.8], "isTrigger": true}, {"type": "TrapDieAll"}]},
      {"name": "Hanging", "position": [6, 2.5], "components": [
        {"type": "BoxCollider2D", "size": [3, 0.4], "isTrigger": true}, {"type": "TrapDie"}]}]})";
    ASSERT_TRUE(rt->LoadSceneFromJson(nlohmann::json::parse(scene), "Eyes"));
    rt.FixedFrames(1);
    tools::GameEyes eyes(ui);
    const BotView view = eyes.Look();
    ASSERT_TRUE(view.hasPlayer);
    EXPECT_NEAR(view.trapAhead, 3.0f - 0.5f - 0.3f - 0.02f, 0.05f);
    EXPECT_NEAR(view.trapBelow, 5.0f - 0.4f - 0.6f - 0.02f, 0.05f);
    EXPECT_EQ(view.groundBelow, BotView::kNothing) << "a kill zone is no ground";
    EXPECT_EQ(view.trapAbove, BotView::kNothing) << "a wall above is no trap";
    EXPECT_NEAR(view.trapCeiling, 2.3f, 0.05f) << "the spikes hanging ahead are the ceiling";
}

}  // namespace
