/*
 * Plays a level to its finish line and checks what the finish screen shows, stores and pays out.
 * The fixture loads a scene around the shipped template, names the level and its city to the
 * loader, adds 100 gold and calls the level's finish; each test then reads labels, sprites and
 * saved values, or presses buttons by their path. Lives left at the finish decide the stars, and
 * the stars of that run decide how many gift boxes may be opened. Saved stars persist across the
 * finishes of one test, so the order of runs matters there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/screens/CheatRewardGameFinish.h"
#include "game/screens/DisplayGameFinish.h"

using engine::PlayerPrefs;
using game::GameLevelManager;
using game::GameManager;
using game::LoadingScenes;

namespace {

// A level whose finish screen is the shipped template, in a project that knows three levels.
std::string FinishObjects(int lives) {
    // The text opens with a comma because it continues the object list begun by kManagers. Only
    // the lives vary between tests.
    return std::string(test::kManagers) + R"(,
      {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": )" + std::to_string(lives) + R"(, "_bullet": 5}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "DisplayLevelManager", "_listDisplayGame": [{"ref": "Canvas/GameFinish"}]}],
       "children": [{"prefab": "prefabs/screens/game_finish.json", "name": "GameFinish"}]})";
}

// The order is the unlocking order: finishing "Second" unlocks "Third", and "Third" has no
// successor, which hides the Next button.
const std::vector<std::string> kCity{"First", "Second", "Third"};
constexpr const char* kScreen = "Canvas/GameFinish";
constexpr const char* kNotice = "Canvas/GameFinish/Panel/Notice";

class FinishScreen : public test::ScreensTest {
protected:
    // Plays `level` of the three-level city with `lives` lives, up to the finish line.
    void Finish(int lives, const std::string& level = "Second") {
        // The scene must be loaded and run for one frame before the singletons are used. A failed
        // assertion here returns from this helper only, not from the calling test.
        Load(FinishObjects(lives));
        rt.Frames(1);
        ASSERT_NE(LoadingScenes::Instance, nullptr);
        LoadingScenes::Instance->LoadingLevelGame(level, &kCity);
        Quietly([&] { rt.Frames(1); });  // the loading scene has no file here: the level stays
        // Added before the finish so the screen opens on a known total; the tests count box
        // payments on top of this 100.
        GameManager::Instance->PlussGold(100);
        GameLevelManager::Instance->EventONPlayingGame();
        GameLevelManager::Instance->GameFinish();
    }
    static void Quietly(const std::function<void()>& run) {
        engine::Log::SetQuiet(true);
        run();
        engine::Log::SetQuiet(false);
    }
    std::vector<std::string> Stars() {
        std::vector<std::string> out;
        for (int i = 1; i <= 3; ++i) {
            // A star is judged by its sprite path: one containing "full" counts as earned,
            // anything else as missing.
            const std::string s = SpriteOf(std::string(kScreen) + "/Panel/Star" + std::to_string(i));
            out.push_back(s.find("full") != std::string::npos ? "earned" : "missing");
        }
        return out;
    }
    std::string Gift(int i) { return std::string(kScreen) + "/Panel/Gift" + std::to_string(i); }
    game::CheatRewardGameFinish* Box(int i) { return Find(Gift(i))->GetComponent<game::CheatRewardGameFinish>(); }
    int Gold() { return GameManager::Instance->GetGold(); }
};

TEST_F(FinishScreen, TwoLivesGiveTwoStarsAndTwoOpeningsThatPayGold) {
    Finish(2);
    EXPECT_TRUE(Shown(kScreen));
    EXPECT_EQ(Stars(), (std::vector<std::string>{"earned", "earned", "missing"}));
    // The default of -1 tells a missing key from a stored 0, which matters for "Third" on the next
    // check.
    EXPECT_EQ(PlayerPrefs::GetInt("Second", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Third", -1), 0);  // the next level is unlocked
    EXPECT_EQ(TextOf(kNotice), "You have 2 turn to open the gift box.");
    EXPECT_EQ(TextOf(std::string(kScreen) + "/Panel/Gold/Value"), "100");
    EXPECT_FALSE(Shown(Gift(1) + "/Gold"));

    // The amount is drawn at random, so it is read before the press and used in the sums below.
    // The range is 10 to 40 inclusive.
    const int first = Box(1)->goldInCheat();
    EXPECT_GE(first, 10);
    EXPECT_LT(first, 41);
    Press(Gift(1));
    EXPECT_EQ(Gold(), 100 + first);
    EXPECT_EQ(TextOf(std::string(kScreen) + "/Panel/Gold/Value"), std::to_string(100 + first));
    EXPECT_TRUE(Shown(Gift(1) + "/Gold"));
    EXPECT_EQ(TextOf(Gift(1) + "/Gold"), std::to_string(first));
    EXPECT_EQ(TextOf(kNotice), "You have 1 turn to open the gift box.");
    Press(Gift(1));  // a box opens once
    EXPECT_EQ(Gold(), 100 + first);

    const int second = Box(2)->goldInCheat();
    Press(Gift(2));
    EXPECT_EQ(Gold(), 100 + first + second);
    EXPECT_EQ(TextOf(kNotice), "You have expired gifts");
    Press(Gift(3));  // no turn left: stays shut for good
    EXPECT_EQ(Gold(), 100 + first + second);
    EXPECT_FALSE(Shown(Gift(3) + "/Gold"));
    // Box 3 never paid, yet isLock() is false once the turns are used up; a freshly shown box with
    // turns left reports true.
    EXPECT_FALSE(Box(3)->isLock());
    EXPECT_EQ(Find(kScreen)->GetComponent<game::DisplayGameFinish>()->numberCheatOpen(), 0);
}

TEST_F(FinishScreen, StarsAreLivesClampedAndOnlyEverRise) {
    struct Case {
        int lives;
        int stored;
        std::vector<std::string> shown;
        const char* notice;
    };
    // The rows depend on their order. Five lives clamp to 3 stars, which are stored; the run with
    // one life then shows 1 star and gives 1 turn, while the stored 3 stays.
    const Case cases[] = {
        {5, 3, {"earned", "earned", "earned"}, "You have 3 turn to open the gift box."},
        {1, 3, {"earned", "missing", "missing"}, "You have 1 turn to open the gift box."},  // 3 already kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        Finish(c.lives);
        EXPECT_EQ(Stars(), c.shown);
        EXPECT_EQ(PlayerPrefs::GetInt("Second", -1), c.stored);
        EXPECT_EQ(TextOf(kNotice), c.notice);
    }
}

TEST_F(FinishScreen, NoLivesNoStarsNoGifts) {
    Finish(0);
    EXPECT_EQ(Stars(), (std::vector<std::string>{"missing", "missing", "missing"}));
    EXPECT_EQ(TextOf(kNotice), "You can not open gifts");
    Press(Gift(1));
    EXPECT_EQ(Gold(), 100);
    EXPECT_FALSE(Shown(Gift(1) + "/Gold"));
}

TEST_F(FinishScreen, NextShowsOnlyWithASuccessorAndLoadsItThroughTheLoadingScene) {
    Finish(3, "Third");
    EXPECT_FALSE(Shown(std::string(kScreen) + "/Buttons/Next"));
    Finish(3, "First");
    ASSERT_TRUE(Shown(std::string(kScreen) + "/Buttons/Next"));
    Press(std::string(kScreen) + "/Buttons/Next");
    ASSERT_FALSE(rt->PendingSceneName().empty());
    EXPECT_EQ(rt->PendingSceneName(), "Scenes Loading Level");
    EXPECT_EQ(LoadingScenes::Instance->levelLoadingCurrent(), "Second");
    // Runs the requested switch so that the next press is checked against a fresh request, not the
    // one left by Next.
    Quietly([&] { rt.Frames(1); });
    Press(std::string(kScreen) + "/Buttons/Replay");
    EXPECT_EQ(rt->PendingSceneName(), "Scenes Loading Level");
    // Replay asks for the level the loader currently names. Next has already moved that from
    // "First" to "Second", so "Second" is expected.
    EXPECT_EQ(LoadingScenes::Instance->levelLoadingCurrent(), "Second");
    Quietly([&] { rt.Frames(1); });
    Press(std::string(kScreen) + "/Buttons/Home");
    EXPECT_EQ(rt->PendingSceneName(), "Menu Game");
}

TEST_F(FinishScreen, AGiftDrawsFromItsRangeEachTimeItIsShown) {
    Finish(3);
    game::CheatRewardGameFinish* box = Box(1);
    // The upper bound is exclusive, so {10, 11} can only yield 10 and the random draw becomes
    // predictable.
    box->limitGoldRandom = {10, 11};
    for (int i = 0; i < 5; ++i) {
        // Hiding and showing the box triggers a new draw and makes it openable again, without
        // reloading the scene.
        box->gameObject().SetActive(false);
        box->gameObject().SetActive(true);
        EXPECT_EQ(box->goldInCheat(), 10);
        EXPECT_TRUE(box->isLock());
    }
}

}  // namespace
