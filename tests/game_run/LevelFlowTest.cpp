#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "MapPaths.h"
#include "RunFixture.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/menus/City_Selection_Map.h"
#include "game/screens/CheatRewardGameFinish.h"
#include "tools/autoplay/AutoplayBot.h"

using engine::PlayerPrefs;
using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;
namespace map = test::map;

namespace test {
namespace {

constexpr int kSecond = 60;

class LevelFlow : public GameRun {
protected:
    // "e" for an earned star, "m" for a missing one, left to right.
    std::string Stars(const std::function<std::string(int)>& path) {
        std::string out;
        for (int k = 1; k <= 3; ++k) out += SpriteOf(path(k)).find("full") != std::string::npos ? 'e' : 'm';
        return out;
    }
    int Gold() { return GameManager::Instance->GetGold(); }
};

// A level run as a player makes it: buy a city, play its first level to the end, open the gifts,
// go on to the next level, come home and see the progress; then erase it all.
TEST_F(LevelFlow, BuyACityPlayItsFirstLevelAndGoOn) {
    StartGame();
    ASSERT_TRUE(Shown(map::kLevels));
    ASSERT_TRUE(Shown(paths::kEndless));  // both modes on the main menu
    Tap(map::kLevels);
    ASSERT_TRUE(Shown(map::kMap));

    // Without enough gold the purchase is refused after the confirmation.
    Tap(map::City("Harbor"));
    Tap(map::kBuyYes);
    EXPECT_TRUE(Shown(map::kBuyShort));
    Tap(map::kBuyNo);
    EXPECT_EQ(PlayerPrefs::GetInt("Harbor Bay", 0), 0);

    GameManager::Instance->PlussGold(350);
    Tap(map::City("Harbor"));
    EXPECT_FALSE(Shown(map::kBuyShort));
    Tap(map::kBuyYes);
    EXPECT_FALSE(Shown(map::kBuy));
    EXPECT_EQ(Gold(), 50);
    EXPECT_EQ(PlayerPrefs::GetInt("Harbor Bay", 0), 1);

    // Board → level 1 through the loading scene.
    Tap(map::City("Harbor"));
    ASSERT_TRUE(Shown(map::Board("Harbor")));
    EXPECT_FALSE(Shown(map::Level("Harbor", 1) + "/Lock"));
    EXPECT_TRUE(Shown(map::Level("Harbor", 2) + "/Lock"));
    Tap(map::Level("Harbor", 1));
    EXPECT_EQ(SceneName(), kLoadingScene);
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == "Harbor 1"; }, kSecond));
    Frames(1);
    ASSERT_TRUE(Shown(paths::kSelection));
    EXPECT_FALSE(Shown(map::kCar));

    // The car holds the player until its animation starts play.
    Tap(paths::kSon);
    EXPECT_TRUE(Shown(map::kCar));
    EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel);
    ASSERT_TRUE(FramesUntil([] { return GameManager::gameStatus == GameStatus::Playing; }, 3 * kSecond));
    Frames(10);
    EXPECT_FALSE(Shown(map::kCar));
    EXPECT_TRUE(Shown(paths::kControl));

    // Play to the finish line, with the bot's fingers.
    tools::AutoplayBot bot(host->input(), host->ui());
    bool botPlays = true;
    host->SetBeforeFrame([&](tools::GameHost&) {
        if (botPlays) bot.Step();
    });
    ASSERT_TRUE(FramesUntil([&] { return Shown(map::kFinish) || Shown(paths::kGameOver); }, 120 * kSecond));
    botPlays = false;
    host->input().InjectPointerUp(tools::AutoplayBot::kPanelFinger, {0, 0});
    Frames(2);
    ASSERT_TRUE(Shown(map::kFinish));
    const int stars = std::min(GameLevelManager::Instance->GetLife(), 3);
    ASSERT_GT(stars, 0);
    const std::string shown = Stars([](int k) { return map::FinishStar(k); });
    EXPECT_EQ(shown, std::string(static_cast<size_t>(stars), 'e') + std::string(static_cast<size_t>(3 - stars), 'm'));
    EXPECT_EQ(PlayerPrefs::GetInt("Harbor 1", -1), stars);
    EXPECT_EQ(PlayerPrefs::GetInt("Harbor 2", -1), 0);

    // Each opening pays its box's gold; no more openings than stars.
    int opened = 0;
    for (int i = 1; i <= 3; ++i) {
        const int before = Gold();
        const int inBox = ComponentOf<game::CheatRewardGameFinish>(map::Gift(i))->goldInCheat();
        Tap(map::Gift(i));
        if (opened < stars) {
            EXPECT_EQ(Gold(), before + inBox) << "gift " << i;
            EXPECT_TRUE(Shown(map::Gift(i) + "/Gold"));
            EXPECT_EQ(TextOf(map::kFinishGold), std::to_string(Gold()));
            ++opened;
        } else {
            EXPECT_EQ(Gold(), before) << "gift " << i;
        }
    }
    EXPECT_EQ(opened, stars);

    // Next → level 2 through the loading scene.
    Tap(map::kFinishNext);
    EXPECT_EQ(SceneName(), kLoadingScene);
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == "Harbor 2"; }, kSecond));
    EXPECT_EQ(game::LoadingScenes::Instance->levelLoadingCurrent(), "Harbor 2");
    Frames(1);
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());

    // Home, from the pause screen: the map shows the stars and the level unlocked.
    Tap(paths::kPauseButton);
    Tap(paths::kPauseHome);
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == kMenuScene; }, kSecond));
    Frames(1);
    Tap(map::kLevels);
    EXPECT_FALSE(Shown(map::CityLock("Harbor")));
    Tap(map::City("Harbor"));
    ASSERT_TRUE(Shown(map::Board("Harbor")));
    const std::string level1 = map::Level("Harbor", 1);
    EXPECT_EQ(Stars([&](int k) { return level1 + "/Star" + std::to_string(k); }), shown);
    EXPECT_FALSE(Shown(map::Level("Harbor", 2) + "/Lock"));
    EXPECT_TRUE(Shown(map::Level("Harbor", 2) + "/Number"));
    EXPECT_TRUE(Shown(map::Level("Harbor", 3) + "/Lock"));

    // Erasing all progress locks the cities and levels again; the first city stays open.
    Tap(map::BoardBack("Harbor"));
    Tap(map::kHome);
    Tap(paths::kReset);
    Tap(paths::kConfirmErase);
    EXPECT_EQ(Gold(), 0);
    Tap(map::kLevels);
    EXPECT_TRUE(Shown(map::CityLock("Harbor")));
    EXPECT_FALSE(ComponentOf<game::City_Selection_Map>(map::City("Harbor"))->isUnlockCity());
    EXPECT_FALSE(Shown(map::CityLock("Maple")));
    Tap(map::City("Harbor"));
    EXPECT_TRUE(Shown(map::kBuy));  // for sale again
    Tap(map::kBuyNo);
    Tap(map::City("Maple"));
    ASSERT_TRUE(Shown(map::Board("Maple")));
    EXPECT_FALSE(Shown(map::Level("Maple", 1) + "/Lock"));
    EXPECT_TRUE(Shown(map::Level("Maple", 2) + "/Lock"));
    EXPECT_EQ(PlayerPrefs::GetInt("Harbor 1", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("Harbor 2", -1), -1);
}

}  // namespace
}  // namespace test
