// Every screen without a pointer: arrows or the D-pad move the focus, Return, Space or A press,
// Escape or B go back.
#include <gtest/gtest.h>

#include <string>

#include "MapPaths.h"
#include "RunFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"

using game::GameManager;
using game::GameStatus;

namespace test {
namespace {

constexpr int kSecond = 60;

class Keyboard : public GameRun {
protected:
    std::string Focused() {
        host->ui().Layout();
        engine::Button* b = host->ui().focus().Current();
        return b ? b->gameObject().Path() : std::string("-");
    }
    void Pad(const char* button) {
        host->input().InjectButton(button, true, 0);
        Frames(1);
        host->input().InjectButton(button, false, 0);
        Frames(1);
    }
    bool Status(GameStatus s) { return GameManager::gameStatus == s; }
    void LoseAllLives() {
        for (int fall = 0; fall < 3; ++fall) {
            ASSERT_TRUE(FramesUntil([&] { return Status(GameStatus::Playing); }, kSecond));
            DropPlayerIntoTheVoid();
        }
        Frames(1);
        ASSERT_TRUE(Shown(paths::kGameOver));
    }
};

// Menu → hero → play → pause → game over → hero → back home, and the menu's dialogs, by keys only.
TEST_F(Keyboard, AWholeRunWithoutAPointer) {
    StartGame();
    EXPECT_EQ(Focused(), paths::kEndless);
    PressKey("Return");
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == kEndlessScene && Shown(paths::kSelection); }, kSecond));

    // The hero screen: the focus starts on the Son; Right reaches the locked Sister (its dialog),
    // Escape closes the dialog, Left and Return play.
    EXPECT_EQ(Focused(), paths::kSon);
    PressKey("Right");
    EXPECT_EQ(Focused(), "Level/Canvas/Selection/Characters/Sister");
    EXPECT_TRUE(host->ui().focus().visible());
    PressKey("Return");
    ASSERT_TRUE(Shown("Level/Canvas/Selection/BuyCharacter"));
    EXPECT_EQ(Focused(), "Level/Canvas/Selection/BuyCharacter/Panel/Close") << "the safe button first";
    PressKey("Escape");
    EXPECT_FALSE(Shown("Level/Canvas/Selection/BuyCharacter"));
    EXPECT_TRUE(Shown(paths::kSelection)) << "Escape closed the dialog, not the screen";
    EXPECT_EQ(Focused(), "Level/Canvas/Selection/Characters/Sister") << "the focus came back to the card";
    PressKey("Left");
    PressKey("Space");
    ASSERT_TRUE(FramesUntil([&] { return Status(GameStatus::Playing); }, 10 * kSecond));

    // Play: Space swings; Escape pauses, B resumes.
    host->input().InjectKey("Space", true);
    Frames(kSecond / 2);
    EXPECT_EQ(game::PlayerProperty::Instance->playerStatus(), game::PlayerStatus::Swing);
    host->input().InjectKey("Space", false);
    Frames(1);
    PressKey("Escape");
    ASSERT_TRUE(Status(GameStatus::Pause));
    EXPECT_EQ(Focused(), paths::kPauseResume);
    Pad("b");
    ASSERT_TRUE(Status(GameStatus::Playing));

    // Game over: Return restarts, and the hero screen's Escape goes home.
    LoseAllLives();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Focused(), paths::kGameOverRestart);
    PressKey("Return");
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == kEndlessScene && Shown(paths::kSelection); }, kSecond));
    Pad("b");
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == kMenuScene; }, kSecond)) << "no way back from the hero screen";
}

// Return on the erase dialog works the dialog (its first button keeps everything), never the
// Endless button under it; Escape closes the ranking board.
TEST_F(Keyboard, TheMenuDialogsTakeTheKeys) {
    StartGame();
    game::GameManager::Instance->PlussGold(300);
    // Down to the dock, then along it to Reset.
    PressKey("Down");
    for (int i = 0; i < 6 && Focused() != paths::kReset; ++i) PressKey("Right");
    ASSERT_EQ(Focused(), paths::kReset);
    PressKey("Return");
    ASSERT_TRUE(Shown(paths::kConfirm));
    EXPECT_EQ(Focused(), paths::kConfirmCancel);
    PressKey("Return");
    EXPECT_FALSE(Shown(paths::kConfirm));
    EXPECT_EQ(SceneName(), kMenuScene) << "Return started a game behind the dialog";
    Frames(2);
    EXPECT_EQ(SceneName(), kMenuScene);
    EXPECT_EQ(game::GameManager::Instance->GetGold(), 300);
    EXPECT_EQ(Focused(), paths::kReset) << "the focus went back to the button that opened the dialog";

    // Erase by keys: Left from Cancel to Erase, Return.
    PressKey("Return");
    PressKey("Left");
    EXPECT_EQ(Focused(), paths::kConfirmErase);
    Pad("a");
    EXPECT_FALSE(Shown(paths::kConfirm));
    EXPECT_EQ(game::GameManager::Instance->GetGold(), 0);

    for (int i = 0; i < 6 && Focused() != paths::kRankingButton; ++i) PressKey("Left");
    ASSERT_EQ(Focused(), paths::kRankingButton);
    PressKey("Return");
    ASSERT_TRUE(Shown(paths::kRanking));
    EXPECT_EQ(Focused(), paths::kRankingClose);
    PressKey("Escape");
    EXPECT_FALSE(Shown(paths::kRanking));
}

// The map of cities by keys: Escape or B goes back one step at a time, dialog, board, map.
TEST_F(Keyboard, TheMapStepsBackByEscapeAndB) {
    StartGame();
    Tap(map::kLevels);
    ASSERT_TRUE(Shown(map::kMap));
    Tap(map::City("Harbor"));  // locked: the purchase dialog
    ASSERT_TRUE(Shown(map::kBuy));
    PressKey("Escape");
    EXPECT_FALSE(Shown(map::kBuy));
    EXPECT_TRUE(Shown(map::kMap));
    Tap(map::City("Maple"));
    ASSERT_TRUE(Shown(map::Board("Maple")));
    Pad("b");
    EXPECT_FALSE(Shown(map::Board("Maple")));
    EXPECT_TRUE(Shown(map::kMap));
    PressKey("Escape");
    EXPECT_FALSE(Shown(map::kMap));
    EXPECT_TRUE(Shown(map::kLevels)) << "back on the main menu";
}

}  // namespace
}  // namespace test
