#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/AssetFixture.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LayerManager.h"
#include "game/input/DisplayControl.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerProperty.h"
#include "game/player/RopeVantor.h"
#include "game_level/GameTestSupport.h"
#include "support/TestRuntime.h"

namespace test {

// What a player scene is built with.
struct PlayerSetup {
    float fixedStep = 0.02f;
    engine::Vector2 cameraStart{0.0f, 0.0f};
    float cameraSpeed = 0.0f;
    float gravityScale = 0.0f;  // the body floats unless a test wants it to fall
    float mass = 1.0f;
    float ropeFrequency = 1.0f;  // 0: a rod
    int lives = 3;
    int bullets = 1;
    std::string bulletFields;  // extra fields of the bullet template's BulletPlayer, e.g. ", \"_speedMove\": 5"
    std::string extraObjects;  // more scene objects, each followed by a comma
    std::string playerFields;  // extra fields of the body's PlayerProperty, each after a comma
    std::string bodyChildren;  // more children of Player/Body, each after a comma
};

// A level scene around the player: level state, map start points, camera (8 units half-width on
// the 1280 × 720 fallback screen: half-height 4.5), the control panel, the player root with its
// body and rope, and recorders for every bound event of the player. Physics and animation run.
class PlayerTest : public ::testing::Test {
protected:
    static constexpr float kHp = 100.0f;
    static inline const engine::Vector2 kStart{2.0f, 1.0f};  // the map's player start
    static inline const engine::Color kOwnColour{0.0f, 0.0f, 1.0f, 1.0f};
    static inline const engine::Color kFlashColour{1.0f, 0.0f, 0.0f, 1.0f};

    void SetUp() override { ResetGameStatics(); }
    void TearDown() override {
        animation.reset();
        physics.reset();
        rt.reset();
        ResetGameStatics();
    }

    void Build(const PlayerSetup& setup = {});

    // The game status as the level sets it for play.
    void Play() { game::GameLevelManager::Instance->EventONPlayingGame(); }
    static void SetStatus(game::GameStatus status) { game::GameManager::gameStatus = status; }

    engine::GameObject* Find(const std::string& path) { return (*rt)->activeScene().Find(path); }
    game::PlayerProperty& player() { return *game::PlayerProperty::Instance; }
    game::GameLevelManager& level() { return *game::GameLevelManager::Instance; }
    engine::GameObject& bodyObject() { return player().gameObject(); }
    engine::Rigidbody2D& body() { return *player().body(); }
    game::RopeVantor& rope() { return *game::PlayerManager::Instance->ropeVantor; }
    engine::SpringJoint2D& joint() { return *rope().gameObject().GetComponent<engine::SpringJoint2D>(); }
    engine::LineRenderer& line() { return *rope().gameObject().GetComponent<engine::LineRenderer>(); }
    engine::Animator& animator() { return *bodyObject().GetComponent<engine::Animator>(); }
    engine::SpriteRenderer& sprite() { return *bodyObject().GetComponent<engine::SpriteRenderer>(); }
    game::DisplayControl& panel() { return *Find("Control")->GetComponent<game::DisplayControl>(); }
    engine::Vector3 swingPoint() { return Find("Player/Body/SwingPoint")->transform().position(); }

    // The body placed at once (the physics picks the move up on its next step).
    void PlaceBody(engine::Vector2 at) { bodyObject().transform().SetPosition({at.x, at.y, 0.0f}); }
    void Press() { panel().OnPointerDown({}); }
    void Release() { panel().OnPointerUp({}); }

    static int LayerPlayer() { return game::LayerManager::layerPlayer; }
    static int LayerIgnorePlayer() { return game::LayerManager::layerIgnorePlayer; }

    AssetFolder assets;
    std::unique_ptr<TestRuntime> rt;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::AnimationSystem> animation;
};

}  // namespace test
