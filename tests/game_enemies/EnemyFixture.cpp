/*
 * Builds the small world that enemy tests run in: a scene put together as JSON text, with physics
 * and animation attached to a fresh runtime.
 */
#include "game_enemies/EnemyFixture.h"

namespace test {

void EnemyTest::Build(const std::string& objects, engine::Vector2 playerAt, float fixedStep) {
    const std::string scene = R"({"objects": [
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      )" + objects + R"(
      {"name": "Player", "layer": "Player", "position": [)" +
                              std::to_string(playerAt.x) + ", " + std::to_string(playerAt.y) + R"(], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": true},
        {"type": "BoxCollider2D", "size": [0.6, 1.2]},
        {"type": "DamageProbe"}]}
    ]})";
    // The scene is loaded only after both systems are added, so they are in place when its
    // components come up.
    rt = std::make_unique<TestRuntime>(GameProject(fixedStep), assets.root);
    physics = std::make_unique<engine::PhysicsWorld>();
    (*rt)->AddSystem(physics.get());
    animation = std::make_unique<engine::AnimationSystem>();
    (*rt)->AddSystem(animation.get());
    ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(scene), "Enemy Test"));
    SetStatus(game::GameStatus::Playing);
    rt->Frames(1, 0.0f);  // every start, no physics step yet
    // Drops what the starts recorded, so a test's journal begins with its own events.
    Recorder::Journal().clear();
}

}  // namespace test
