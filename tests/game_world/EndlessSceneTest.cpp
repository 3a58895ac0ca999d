/*
 * Runs the shipped "Game Endless" scene in a headless host and checks the way from the character
 * choice to the first points. The fixture boots a GameHost, and the test steps it frame by frame,
 * reading the level, map, camera and player through their static Instance pointers. Because that
 * state is static, the fixture resets it before the host starts and again once the host is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/camera/MainCamera.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"
#include "game/world/MapManager.h"
#include "game/world/TileMapManager.h"
#include "game_level/GameTestSupport.h"
#include "tools/host/GameHost.h"

using game::GameStatus;

namespace {

// The shipped endless level, started as the game starts it: the run up to the first points.
class EndlessScene : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetGameStatics();
        tools::HostOptions options;
        options.headless = true;
        options.inMemoryPrefs = true;
        options.ads = "off";
        options.scene = "Game Endless";
        host = std::make_unique<tools::GameHost>(options);
        // A failed start is fatal in SetUp, so gtest skips the test body instead of running frames
        // on a host that is not up.
        ASSERT_TRUE(host->Start());
    }
    void TearDown() override {
        host.reset();
        test::ResetGameStatics();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host->Frame();
    }
    std::unique_ptr<tools::GameHost> host;
};

TEST_F(EndlessScene, StartsAtTheCharacterChoiceAndScoresOncePlaying) {
    Frames(2);
    ASSERT_NE(game::GameLevelManager::Instance, nullptr);
    ASSERT_NE(game::MapManager::Instance, nullptr);
    ASSERT_NE(game::MainCamera::Instance, nullptr);
    ASSERT_NE(game::PlayerProperty::Instance, nullptr);
    EXPECT_EQ(game::GameManager::gameStatus, GameStatus::MenuLevel);
    EXPECT_EQ(game::GameLevelManager::Instance->GetPoint(), 0);
    for (int slot = 0; slot < game::MapManager::kShown; ++slot)
        EXPECT_NE(game::MapManager::Instance->Shown(slot), nullptr) << "slot " << slot;
    const engine::Vector2 start = game::MapManager::Instance->GetLocalStartPlayer();
    const engine::Vector3 at = game::PlayerProperty::Instance->transform().position();
    EXPECT_NEAR(at.x, start.x, 0.5f);
    EXPECT_NEAR(at.y, start.y, 0.5f);

    // The choice leads to play, directly or through the car.
    game::GameLevelManager::Instance->CharacterPlayerSelection(game::PlayerStype::Son);
    // Gives up after 600 frames, so a choice that leads nowhere fails at the assert below instead
    // of looping forever.
    for (int i = 0; i < 600 && game::GameManager::gameStatus != GameStatus::Playing; ++i) Frames(1);
    ASSERT_EQ(game::GameManager::gameStatus, GameStatus::Playing);

    // Taken once play has begun, so the comparison covers just the 120 frames that follow.
    const float x0 = game::MainCamera::Instance->transform().position().x;
    Frames(120);
    EXPECT_GT(game::MainCamera::Instance->transform().position().x, x0);
    EXPECT_GT(game::GameLevelManager::Instance->GetPoint(), 0);
}

}  // namespace
