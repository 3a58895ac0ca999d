/*
 * Plays the city map as a player meets it: the game starts, gold or saved levels are put in place,
 * the map is opened from the menu, and taps are followed by checks of the screen, the gold, the
 * saved keys and the scene. The order matters for saved levels, which are written after the game
 * has started and before the board that shows them is opened. Cities go by a short key in object
 * paths and level names, such as "Maple", but are saved under their full name, such as "Maple
 * Heights".
 */
#include <gtest/gtest.h>

#include <string>

#include "MapPaths.h"
#include "RunFixture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/menus/City_Selection_Map.h"

using engine::PlayerPrefs;
using game::GameManager;
namespace map = test::map;

namespace test {
namespace {

class MapRun : public GameRun {
protected:
    // Gold is given before the tap on the levels button, so the map opens with the sum already in
    // place. With the default 0 the purse stays as the game started it.
    void OpenMap(int gold = 0) {
        StartGame();
        if (gold) GameManager::Instance->PlussGold(gold);
        Tap(map::kLevels);
        ASSERT_TRUE(Shown(map::kMap));
    }
    int Gold() { return GameManager::Instance->GetGold(); }
    bool Unlocked(const std::string& key) {
        return ComponentOf<game::City_Selection_Map>(map::City(key))->isUnlockCity();
    }
};

TEST_F(MapRun, LevelModeShowsTheMapOverTheMenuAndHomeBringsTheMenuBack) {
    OpenMap(250);
    ASSERT_NE(game::AdmobManager::Instance, nullptr);
    EXPECT_FALSE(game::AdmobManager::Instance->bannerWanted());  // the map has no banner
    EXPECT_EQ(GameManager::stypeGamePlay, game::StypeGamePlay::Level);
    EXPECT_FALSE(Shown(paths::kMenu));
    // The label is read after one more frame, here and after a purchase, so that a text refreshed
    // once a frame has had its turn. Gold() needs no such wait.
    Frames(1);
    EXPECT_EQ(TextOf(map::kGold), "250");
    EXPECT_TRUE(Shown(map::City("Maple")));
    EXPECT_FALSE(Shown(map::CityLock("Maple")));  // the first city is open from the start
    EXPECT_TRUE(Shown(map::CityLock("Harbor")));
    EXPECT_EQ(TextOf(map::CityLock("Harbor") + "/Price"), "300");
    EXPECT_EQ(TextOf(map::CityLock("Neon") + "/Price"), "600");
    Tap(map::kHome);
    EXPECT_FALSE(Shown(map::kMap));
    EXPECT_TRUE(Shown(paths::kMenu));
    EXPECT_TRUE(game::AdmobManager::Instance->bannerWanted());  // back with the menu
}

TEST_F(MapRun, ACityIsBoughtAfterTheConfirmationOnlyWithEnoughGold) {
    OpenMap(100);
    Tap(map::City("Harbor"));
    ASSERT_TRUE(Shown(map::kBuy));
    EXPECT_EQ(TextOf(map::kBuyQuestion), "Do you want to unlock?\nHarbor Bay");
    EXPECT_FALSE(Shown(map::kBuyShort));
    // The sum is compared with Harbor's price of 300, and a refusal must change neither the gold
    // nor the lock.
    Tap(map::kBuyYes);  // 100 of 300: refused, the dialog says why and stays
    EXPECT_TRUE(Shown(map::kBuy));
    EXPECT_TRUE(Shown(map::kBuyShort));
    EXPECT_EQ(TextOf(map::kBuyShortText), "You do not have enough 300 gold!\n Have you fun!");
    EXPECT_EQ(Gold(), 100);
    EXPECT_FALSE(Unlocked("Harbor"));
    Tap(map::kBuyNo);
    EXPECT_FALSE(Shown(map::kBuy));

    // Declining one city and buying another charges only the second.
    GameManager::Instance->PlussGold(900);
    Tap(map::City("Harbor"));
    Tap(map::kBuyNo);
    Tap(map::City("Neon"));
    EXPECT_FALSE(Shown(map::kBuyShort));  // the notice is hidden again each time the dialog opens
    Tap(map::kBuyYes);
    EXPECT_FALSE(Shown(map::kBuy));
    // 100 + 900 = 1000, less 600 for Neon, leaves 400. Had the declined Harbor been charged too,
    // 1000 - 300 - 600 would leave 100.
    EXPECT_EQ(Gold(), 400);
    EXPECT_TRUE(Unlocked("Neon"));
    EXPECT_FALSE(Unlocked("Harbor"));
    // The purchase is saved as 1 under the city's full name. The defaults passed here differ from
    // the values expected of a purchase, so a missing key cannot pass for one.
    EXPECT_EQ(PlayerPrefs::GetInt("Neon Nights", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Harbor Bay", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("GoldData", -1), 400) << "the price is saved with the city it bought";
    Frames(1);
    EXPECT_EQ(TextOf(map::kGold), "400");
    EXPECT_TRUE(Shown(map::CityLock("Neon")));  // until the map is opened again
    // The lock picture is still up, yet the tap leads to the board: the bought state decides, not
    // the picture.
    Tap(map::City("Neon"));
    EXPECT_TRUE(Shown(map::Board("Neon")));
}

// One saved level value and how its button must look. -1 is a locked level, 0 an open one without
// stars, and 1 to 3 the stars earned, filled from the left, so 2 reads "eem".
struct LevelCase {
    int stored;
    const char* stars;  // e = earned, m = missing
    bool lock, number, playable;
};

TEST_F(MapRun, LevelButtonsShowTheirLockOrStarsAndLoadOnlyWhenUnlocked) {
    StartGame();
    const LevelCase cases[] = {{0, "mmm", false, true, true}, {-1, "mmm", true, false, false},
                               {1, "emm", false, true, true},   {2, "eem", false, true, true},
                               {3, "eee", false, true, true}};
    // Case i is saved under level i + 1, so "Maple 1" to "Maple 5" hold 0, -1, 1, 2 and 3. They
    // must be in place before the board is first shown, as that is when its buttons are made.
    for (int i = 0; i < 5; ++i) PlayerPrefs::SetInt("Maple " + std::to_string(i + 1), cases[i].stored);
    PlayerPrefs::SetInt("Harbor 1", 7);  // not ours to show: the fresh button stays locked
    Tap(map::kLevels);
    Tap(map::City("Maple"));
    ASSERT_TRUE(Shown(map::Board("Maple")));
    for (int i = 0; i < 5; ++i) {
        const LevelCase& c = cases[i];
        SCOPED_TRACE(c.stored);
        const std::string at = map::Level("Maple", i + 1);
        // The three star sprites become one word: a path containing "full" adds e, any other adds
        // m, so a mismatch shows the whole row at once.
        std::string stars;
        for (int k = 1; k <= 3; ++k)
            stars += SpriteOf(at + "/Star" + std::to_string(k)).find("full") != std::string::npos ? 'e' : 'm';
        EXPECT_EQ(stars, c.stars);
        EXPECT_EQ(Shown(at + "/Lock"), c.lock);
        EXPECT_EQ(Shown(at + "/Number"), c.number);
    }
    // Level 2 holds -1, so its tap must leave the scene alone. Level 3 holds 1 and starts the
    // loading.
    Tap(map::Level("Maple", 2));
    EXPECT_EQ(SceneName(), kMenuScene);
    Tap(map::Level("Maple", 3));
    EXPECT_EQ(SceneName(), kLoadingScene);
    EXPECT_EQ(game::LoadingScenes::Instance->levelLoadingCurrent(), "Maple 3");
    // The loading scene gets the whole city in order, the locked "Maple 2" included, not just the
    // levels that can be played.
    EXPECT_EQ(game::LoadingScenes::Instance->levelInCity(),
              (std::vector<std::string>{"Maple 1", "Maple 2", "Maple 3", "Maple 4", "Maple 5"}));
}

TEST_F(MapRun, FirstLevelsAndFirstCityOpenOnAFreshSaveAndStarsStay) {
    StartGame();
    // Two stars are saved in a city that is still locked, to show at the end that opening the map
    // does not reset them.
    PlayerPrefs::SetInt("Harbor 1", 2);
    Tap(map::kLevels);
    EXPECT_EQ(PlayerPrefs::GetInt("Maple Heights", 0), 1);
    Tap(map::City("Maple"));
    // The default of -1 tells a level saved as open (0) from one with no value. For "Maple 2", a
    // missing key and a stored -1 both read as locked.
    EXPECT_EQ(PlayerPrefs::GetInt("Maple 1", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Maple 2", -1), -1);
    Tap(map::BoardBack("Maple"));
    EXPECT_FALSE(Shown(map::Board("Maple")));
    // Boards make their buttons when first shown, so a locked city's first level opens only
    // once its board has been seen; earned stars are kept.
    EXPECT_EQ(PlayerPrefs::GetInt("Harbor 1", -1), 2);
}

}  // namespace
}  // namespace test
