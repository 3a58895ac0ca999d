#include <gtest/gtest.h>

#include <SDL_events.h>

#include <functional>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/core/Time.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/PauseOnFocusLoss.h"
#include "game/input/DisplayControl.h"

using game::GameManager;
using game::GameStatus;

namespace test {
namespace {

constexpr int kSecond = 60;

// The ways the platform takes the game away from the player, and gives it back.
struct Away {
    const char* name;
    std::function<void()> leave;
    std::function<void()> back;
};

class Focus : public GameRun {
protected:
    std::vector<Away> Ways() {
        return {
            {"focus lost", [this] { SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); },
             [this] { SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }},
            {"minimised", [this] { SendWindowEvent(SDL_WINDOWEVENT_MINIMIZED); },
             [this] { SendWindowEvent(SDL_WINDOWEVENT_RESTORED); }},
            {"sent to the background", [this] { SendAppEvent(SDL_APP_DIDENTERBACKGROUND); },
             [this] { SendAppEvent(SDL_APP_DIDENTERFOREGROUND); }},
        };
    }
    // The level must carry the behaviour that pauses it.
    bool LevelPausesOnFocusLoss() {
        for (const auto& root : host->runtime().activeScene().roots())
            if (root->GetComponentInChildren<game::PauseOnFocusLoss>(true)) return true;
        return false;
    }
    float CameraX() { return game::MainCamera::Instance->transform().position().x; }

    // Everything a player would see of a pause: nothing changed.
    void ExpectUntouched(GameStatus status, const std::string& scene) {
        EXPECT_EQ(GameManager::gameStatus, status);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(SceneName(), scene);
        if (scene == kEndlessScene) {
            EXPECT_FALSE(Shown(paths::kPause));
        }
    }
};

// Let go in the middle of a swing, and come back to the pause screen.
TEST_F(Focus, LeavingDuringPlayPausesTheGame) {
    StartGame();
    OpenEndlessFromTheMenu();
    ASSERT_TRUE(LevelPausesOnFocusLoss()) << "the level has no PauseOnFocusLoss";
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    auto* control = ComponentOf<game::DisplayControl>(paths::kControl);
    ASSERT_NE(control, nullptr);

    for (const Away& way : Ways()) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(GameManager::gameStatus, GameStatus::Playing);
        PressDown(paths::kControl);
        ASSERT_TRUE(control->pressed());
        Frames(kSecond / 4);

        way.leave();
        EXPECT_EQ(GameManager::gameStatus, GameStatus::Pause);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_TRUE(Shown(paths::kPause));
        EXPECT_FALSE(Shown(paths::kControl));
        EXPECT_FALSE(control->pressed()) << "the swing goes on without a finger";
        const float frozenAt = CameraX();
        Frames(kSecond / 2);
        EXPECT_EQ(CameraX(), frozenAt);

        // Coming back shows the pause screen until the player resumes.
        way.back();
        Frames(kSecond / 2);
        EXPECT_EQ(GameManager::gameStatus, GameStatus::Pause);
        EXPECT_TRUE(Shown(paths::kPause));
        Tap(paths::kPauseResume);
        EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        Frames(2);
        EXPECT_GT(CameraX(), frozenAt);
    }
}

// Away in the menu, at the character choice, after a fall and when already paused: nothing moves.
TEST_F(Focus, LeavingOutsidePlayChangesNothing) {
    StartGame();
    for (const Away& way : Ways()) {
        SCOPED_TRACE(std::string("menu at start, ") + way.name);
        way.leave();
        way.back();
        ExpectUntouched(GameStatus::MenuGame, kMenuScene);
    }

    OpenEndlessFromTheMenu();
    ASSERT_TRUE(LevelPausesOnFocusLoss()) << "the level has no PauseOnFocusLoss";
    for (const Away& way : Ways()) {
        SCOPED_TRACE(std::string("character choice, ") + way.name);
        way.leave();
        way.back();
        ExpectUntouched(GameStatus::MenuLevel, kEndlessScene);
        EXPECT_TRUE(Shown(paths::kSelection));
    }

    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("after a fall");
        DropPlayerIntoTheVoid();
        ASSERT_EQ(GameManager::gameStatus, GameStatus::Result);
        Ways()[0].leave();
        EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
        EXPECT_FALSE(Shown(paths::kPause));
        Ways()[0].back();
        // The restore comes as usual, and play goes on.
        EXPECT_TRUE(FramesUntil([] { return GameManager::gameStatus == GameStatus::Playing; }, kSecond));
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
    {
        SCOPED_TRACE("already paused");
        Tap(paths::kPauseButton);
        ASSERT_EQ(GameManager::gameStatus, GameStatus::Pause);
        Ways()[0].leave();
        Ways()[0].back();
        EXPECT_EQ(GameManager::gameStatus, GameStatus::Pause);
        EXPECT_TRUE(Shown(paths::kPause));
    }

    // Home from the pause screen leaves the status at Playing: the menu must not pause anything.
    Tap(paths::kPauseHome);
    ASSERT_EQ(SceneName(), kMenuScene);
    Frames(1);
    for (const Away& way : Ways()) {
        SCOPED_TRACE(std::string("menu after a level, ") + way.name);
        way.leave();
        way.back();
        ExpectUntouched(GameStatus::Playing, kMenuScene);
        EXPECT_TRUE(Shown(paths::kMenu));
    }
    Tap(paths::kEndless);
    EXPECT_EQ(SceneName(), kLoadingScene) << "the menu still answers";
}

}  // namespace
}  // namespace test
