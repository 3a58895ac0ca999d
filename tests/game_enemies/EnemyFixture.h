#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/AssetFixture.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameManager.h"
#include "game/core/LayerManager.h"
#include "game_level/GameTestSupport.h"
#include "support/TestRuntime.h"

namespace test {

// A scene for enemies: the layer numbers, a "Player" that only counts its hits (DamageProbe on
// layer "Player", a floating body with a box), and the test's own objects. Physics and animation
// run; the game status is Playing unless a test changes it.
class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameStatics(); }
    void TearDown() override {
        animation.reset();
        physics.reset();
        rt.reset();
        ResetGameStatics();
    }

    // objects: scene objects, each followed by a comma. The player stands at playerAt.
    void Build(const std::string& objects, engine::Vector2 playerAt = {100.0f, 100.0f}, float fixedStep = 0.02f);

    engine::GameObject* Find(const std::string& path) { return (*rt)->activeScene().Find(path); }
    template <class T>
    T& Get(const std::string& path) {
        engine::GameObject* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        T* component = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }
    DamageProbe& playerProbe() { return Get<DamageProbe>("Player"); }
    engine::GameObject& playerObject() { return *Find("Player"); }
    void PlacePlayer(engine::Vector2 at) { playerObject().transform().SetPosition({at.x, at.y, 0.0f}); }
    static void SetStatus(game::GameStatus status) { game::GameManager::gameStatus = status; }
    // Whole physics steps: one per frame.
    void Steps(int count) { rt->FixedFrames(count); }
    static int StepsFor(float seconds) { return static_cast<int>(seconds / engine::Time::fixedDeltaTime() + 0.5f); }

    AssetFolder assets;
    std::unique_ptr<TestRuntime> rt;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::AnimationSystem> animation;
};

}  // namespace test
