/*
 * Builds a fresh runtime, physics world and scene for each Load, and offers the lookups and time
 * steps that the trap tests share. Static game state outlives a scene, so it is reset both before
 * and after a test, and the status is then set to play.
 */
#include "game_traps/TrapFixture.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Time.h"
#include "game/core/GameManager.h"

namespace test {

void TrapTest::SetUp() {
    ResetGameStatics();
    game::GameManager::gameStatus = game::GameStatus::Playing;
}

void TrapTest::TearDown() {
    world.reset();
    rt.reset();
    ResetGameStatics();
}

void TrapTest::Load(const std::string& objects, const std::string& heroLayer, engine::Vector2 heroAt) {
    world.reset();
    rt.reset();
    rt = std::make_unique<TestRuntime>(GameProject(), assets.root);
    // The fixture owns the world and the runtime is given a raw pointer, so no frame may run once
    // the world is gone.
    world = std::make_unique<engine::PhysicsWorld>();
    (*rt)->AddSystem(world.get());
    const std::string scene = R"({"objects": [
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      {"name": "Hero", "layer": ")" + heroLayer + R"(", "position": [)" + std::to_string(heroAt.x) + ", " +
                              std::to_string(heroAt.y) + R"(], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.6, 1]},
        {"type": "DamageProbe"}]})" + (objects.empty() ? "" : ", " + objects) + "]}";
    // A failed assertion returns from Load only; the calling test carries on.
    ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(scene), "Traps"));
    rt->FixedFrames(1);
}

engine::GameObject& TrapTest::Get(const std::string& name) {
    engine::GameObject* o = (*rt)->activeScene().Find(name);
    if (!o) o = FindAnywhere(**rt, name);
    // Throwing lets callers use the reference without a null check.
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
}

void TrapTest::PutHero(engine::Vector2 at) { Get("Hero").transform().SetPosition(at); }

void TrapTest::Seconds(float seconds) {
    // Rounded, not cut off: in floats 0.06 / 0.02 can land just under 3, and a plain cast would
    // then lose a step.
    rt->FixedFrames(static_cast<int>(std::lround(seconds / engine::Time::fixedDeltaTime())));
}

}  // namespace test
