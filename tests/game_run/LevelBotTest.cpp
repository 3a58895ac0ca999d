#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MapPaths.h"
#include "RunFixture.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "tools/autoplay/AutoplayBot.h"
#include "tools/autoplay/ReportCollector.h"

using engine::PlayerPrefs;
using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;
namespace map = test::map;

namespace test {
namespace {

constexpr int kSecond = 60;
constexpr int kLevelFrames = 150 * kSecond;  // the longest level scrolls by in about 75 s

struct City {
    const char* key;   // the map's name for its button and board
    const char* save;  // the city's save key
    const char* level; // its levels are "<level> 1" to "<level> 5"
};
const City kCities[] = {{"Maple", "Maple Heights", "Maple"}, {"Harbor", "Harbor Bay", "Harbor"}, {"Neon", "Neon Nights", "Neon"}};

// The bot plays every level of every city from the map, through the screen only: it is handed
// the level at its character choice and gives it back at the finish screen.
TEST_F(GameRun, TheBotFinishesEveryLevelWithinItsLives) {
    StartGame();
    // The cities are open already (buying them is the flow test's business).
    for (const City& c : kCities) PlayerPrefs::SetInt(c.save, 1);
    tools::AutoplayBot bot(host->input(), host->ui());
    tools::ReportCollector report;  // what --report would say
    bool botPlays = false;
    host->SetBeforeFrame([&](tools::GameHost&) {
        report.Observe();
        if (botPlays) bot.Step();
    });
    std::printf("%-10s %5s %5s %7s %5s\n", "level", "lives", "stars", "seconds", "gold");
    for (const City& city : kCities) {
        Tap(map::kLevels);
        Tap(map::City(city.key));
        ASSERT_TRUE(Shown(map::Board(city.key))) << city.key;
        Tap(map::Level(city.key, 1));
        for (int n = 1; n <= 5; ++n) {
            const std::string name = std::string(city.level) + " " + std::to_string(n);
            SCOPED_TRACE(name);
            ASSERT_TRUE(FramesUntil([&] { return SceneName() == name; }, 2 * kSecond));
            ASSERT_EQ(game::LoadingScenes::Instance->levelLoadingCurrent(), name);
            botPlays = true;
            int playingFrames = 0;
            const bool ended = FramesUntil([&] {
                if (GameManager::gameStatus == GameStatus::Playing) ++playingFrames;
                return Shown(map::kFinish) || Shown(paths::kGameOver);
            }, kLevelFrames);
            botPlays = false;
            host->input().InjectPointerUp(tools::AutoplayBot::kPanelFinger, {0, 0});
            Frames(2);
            ASSERT_TRUE(ended) << "the level did not end";
            const int lives = GameLevelManager::Instance->GetLife();
            const int stars = std::clamp(lives, 0, 3);
            std::printf("%-10s %5d %5d %7.1f %5d\n", name.c_str(), lives, stars, playingFrames / double(kSecond),
                        GameManager::Instance->GetGold());
            ASSERT_TRUE(Shown(map::kFinish)) << "game over: the bot lost every life";
            EXPECT_GT(lives, 0);
            EXPECT_EQ(PlayerPrefs::GetInt(name, -1), stars);
            const tools::RunReport said = report.Finish(0);
            EXPECT_EQ(said.level, name);
            EXPECT_TRUE(said.finished);
            EXPECT_EQ(said.stars, stars);
            if (n < 5) {
                const std::string next = std::string(city.level) + " " + std::to_string(n + 1);
                EXPECT_EQ(PlayerPrefs::GetInt(next, -1), 0) << next << " is unlocked";
                Tap(map::kFinishNext);
            } else {
                EXPECT_FALSE(Shown(map::kFinishNext));
                Tap(map::kFinishHome);
                ASSERT_TRUE(FramesUntil([&] { return SceneName() == kMenuScene; }, kSecond));
                Frames(1);
            }
        }
    }
}

}  // namespace
}  // namespace test
