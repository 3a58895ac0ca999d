// A run is never lost to a tap, and no press is dropped: the loss notice, holds carried through a
// new life and a pause, and presses made while a scene was being built.
#include <gtest/gtest.h>

#include <SDL_events.h>

#include <string>

#include "RunFixture.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"

using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;
using game::PlayerStatus;

namespace test {
namespace {

constexpr int kSecond = 60;

bool Swinging() { return game::PlayerProperty::Instance->playerStatus() == PlayerStatus::Swing; }
bool Playing() { return GameManager::gameStatus == GameStatus::Playing; }

class HeldPress : public GameRun {
protected:
    void PlayAndLoseALife() {
        StartGame();
        OpenEndlessFromTheMenu();
        ChooseSonAndPlay();
        ASSERT_FALSE(HasFatalFailure());
        Swing(kSecond / 2, kSecond / 4);
        ASSERT_FALSE(HasFatalFailure());
        DropPlayerIntoTheVoid();
        ASSERT_EQ(GameManager::gameStatus, GameStatus::Result);
        ASSERT_TRUE(Shown(paths::kLoss));
    }
    engine::Vector2 ScreenCentre() { return host->ui().screenSize() * 0.5f; }
    // Where the old loss screen had its buttons: the centre, and 220 units to either side.
    std::vector<engine::Vector2> WhereButtonsWere() {
        const engine::Vector2 c = CentreOf(paths::kLoss);
        const float unit = host->ui().screenSize().y / 1080.0f;
        return {c, {c.x - 220 * unit, c.y + 22 * unit}, {c.x + 220 * unit, c.y + 22 * unit}, {c.x, c.y + 22 * unit}};
    }
};

// Taps all over the notice while the level waits: the run goes on with one life less.
TEST_F(HeldPress, TapsDuringTheLossWaitNeverEndTheRun) {
    PlayAndLoseALife();
    ASSERT_FALSE(HasFatalFailure());
    const int points = GameLevelManager::Instance->GetPoint();
    int finger = 0;
    for (const engine::Vector2 at : WhereButtonsWere()) {
        host->input().InjectPointerDown(finger, at);
        Frames(1);
        host->input().InjectPointerUp(finger, at);
        ++finger;
    }
    ASSERT_TRUE(FramesUntil(Playing, kSecond));
    Frames(kSecond / 2);
    EXPECT_EQ(SceneName(), kEndlessScene);
    EXPECT_EQ(GameLevelManager::Instance->GetLife(), 2);
    EXPECT_GE(GameLevelManager::Instance->GetPoint(), points) << "the run was started again";
    EXPECT_FALSE(Shown(paths::kLoss));
}

// A finger that goes down on the notice and stays down swings the moment the player is back, as
// does one held since before the fall.
TEST_F(HeldPress, AHoldDuringTheWaitSwingsAtTheNewLife) {
    for (const bool since_before : {false, true}) {
        SCOPED_TRACE(since_before ? "held since before the fall" : "pressed during the wait");
        StartGame();
        OpenEndlessFromTheMenu();
        ChooseSonAndPlay();
        ASSERT_FALSE(HasFatalFailure());
        Frames(kSecond / 2);
        if (since_before) PressDown(paths::kControl);
        DropPlayerIntoTheVoid();
        ASSERT_EQ(GameManager::gameStatus, GameStatus::Result);
        if (!since_before) {
            host->input().InjectPointerDown(0, ScreenCentre());
            Frames(1);
        }
        ASSERT_TRUE(FramesUntil(Playing, kSecond));
        EXPECT_TRUE(Swinging()) << "the held finger gave no rope";
        Frames(10);
        EXPECT_TRUE(Swinging());
        host->input().InjectPointerUp(0, ScreenCentre());
        Frames(2);
        EXPECT_FALSE(Swinging());
        QuitGame();
    }
}

// A finger or the swing key held through a pause swings again as soon as play resumes.
TEST_F(HeldPress, AHoldThroughPauseCountsAfterResume) {
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "Space" : "finger");
        StartGame();
        OpenEndlessFromTheMenu();
        ChooseSonAndPlay();
        ASSERT_FALSE(HasFatalFailure());
        if (key) {
            host->input().InjectKey("Space", true);
            Frames(1);
        } else {
            PressDown(paths::kControl);
        }
        ASSERT_TRUE(Swinging());
        // A second finger (or Escape) pauses and resumes.
        if (key) {
            PressKey("Escape");
        } else {
            PressDown(paths::kPauseButton, 1);
            LiftUp(1);
        }
        ASSERT_EQ(GameManager::gameStatus, GameStatus::Pause);
        EXPECT_FALSE(Swinging());
        if (key) {
            PressKey("Escape");
        } else {
            PressDown(paths::kPauseResume, 1);
            LiftUp(1);
        }
        ASSERT_TRUE(Playing());
        EXPECT_TRUE(Swinging()) << "the hold was dropped by the pause";
        if (key) host->input().InjectKey("Space", false);
        else host->input().InjectPointerUp(0, CentreOf(paths::kControl));
        Frames(2);
        EXPECT_FALSE(Swinging());
        QuitGame();
    }
}

// Pushes real SDL mouse clicks at an object of a new scene at the end of the frame that first
// shows it, before the next frame reads the queue: clicks made while that frame was being made,
// when the player still saw the loading screen.
class ClickWhileBuilding final : public engine::RuntimeSystem {
public:
    ClickWhileBuilding(tools::GameHost& host, std::string scene, std::string target)
        : _host(host), _scene(std::move(scene)), _target(std::move(target)) {}
    void EndOfFrame() override {
        if (_done || _host.runtime().activeScene().name() != _scene) return;
        engine::GameObject* go = _host.runtime().activeScene().Find(_target);
        if (!go || !go->activeInHierarchy()) return;
        _done = true;
        _host.ui().Layout();
        const engine::Vector2 at = go->GetComponent<engine::RectTransform>()->pixelRect().center();
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
    }
    bool done() const { return _done; }

private:
    tools::GameHost& _host;
    std::string _scene, _target;
    bool _done = false;
};

TEST_F(HeldPress, AClickFromTheLoadingSceneNeverReachesTheLevel) {
    StartGame();
    ClickWhileBuilding clicks(*host, kEndlessScene, "Level/Canvas/Selection/Characters/Son");
    host->runtime().AddSystem(&clicks);
    Tap(paths::kEndless);
    ASSERT_TRUE(FramesUntil([&] { return clicks.done(); }, kSecond));
    Frames(5);
    host->runtime().RemoveSystem(&clicks);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel) << "a click from before the level started a run";
    EXPECT_TRUE(Shown(paths::kSelection));
    // A click made in the level itself still works.
    ChooseSonAndPlay();
}

}  // namespace
}  // namespace test
