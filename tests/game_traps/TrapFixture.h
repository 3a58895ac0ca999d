#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/AssetFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "game_level/GameTestSupport.h"
#include "support/TestRuntime.h"

namespace test {

// A scene with the layer table, a physics world and a player body that can be hurt: "Hero", a
// dynamic box without gravity on the layer given, carrying a DamageProbe.
class TrapTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // objects: the JSON of the scene's other objects, joined with commas.
    void Load(const std::string& objects, const std::string& heroLayer = "Player",
              engine::Vector2 heroAt = {-50, 0});
    engine::GameObject& Get(const std::string& name);
    DamageProbe& hero() { return *Get("Hero").GetComponent<DamageProbe>(); }
    // The hero teleported (its body follows on the next step).
    void PutHero(engine::Vector2 at);
    // Seconds of physics steps, one per frame.
    void Seconds(float seconds);
    static engine::Vector2 Pos(const engine::GameObject& o) { return o.transform().position().xy(); }

    AssetFolder assets;
    std::unique_ptr<TestRuntime> rt;
    std::unique_ptr<engine::PhysicsWorld> world;
};

}  // namespace test
