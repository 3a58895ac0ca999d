/*
 * Checks the state of a running level in GameLevelManager: counters, game status, screens, the
 * wait after a lost life, stars and ads. LevelTest loads a scene whose events and screens write
 * into one shared Recorder journal, so a test can compare both what happened and in which order.
 * The status, the time scale and the Instance pointers are static, which is why they are reset
 * around each test. Waits are measured in frames of 0.125 s, four of which make the half second
 * after a lost life.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerProperty.h"
#include "game/screens/DisplayLevelManager.h"
#include "game_level/GameTestSupport.h"
#include "support/TestRuntime.h"

using game::Display;
using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;
using game::PlayerStype;
using game::StypeGamePlay;
using test::Recorder;

namespace {

// A screen of every kind (each notes "on:<name>" when shown), the level state wired to recorders,
// the progress store with 120 gold, and a player without physics.
std::string LevelScene(int lives, int bullets) {
    // Loss starts active so that a test can see whether starting the level hides screens. Each
    // event writes under its own label: lose, over and finish add the number they are given, while
    // playing is written bare.
    std::string s = R"({"objects": [
      {"name": "Game", "components": [{"type": "GameManager"}]},
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      {"name": "Loader", "components": [{"type": "LoadingScenes"}]},
      {"name": "Level", "components": [{"type": "GameLevelManager", "_lifePlayer": LIVES, "_bullet": BULLETS,
        "_eventPlayingGame": [{"target": "Events", "component": "Recorder", "method": "Note"}],
        "_eventGameLose": [{"target": "Events/Lose", "component": "Recorder", "method": "NoteInt"}],
        "_eventGameOver": [{"target": "Events/Over", "component": "Recorder", "method": "NoteInt"}],
        "_eventGameFinish": [{"target": "Events/Finish", "component": "Recorder", "method": "NoteInt"}]}]},
      {"name": "Events", "components": [{"type": "Recorder", "label": "playing"}], "children": [
        {"name": "Lose", "components": [{"type": "Recorder", "label": "lose"}]},
        {"name": "Over", "components": [{"type": "Recorder", "label": "over"}]},
        {"name": "Finish", "components": [{"type": "Recorder", "label": "finish"}]},
        {"name": "Chosen", "components": [{"type": "Recorder", "label": "chosen"}]}]},
      {"name": "Screens", "components": [{"type": "DisplayLevelManager", "_listDisplayGame": [
        {"ref": "Select"}, {"ref": "Bar"}, {"ref": "Control"}, {"ref": "Buttons"}, {"ref": "Shop"},
        {"ref": "Pause"}, {"ref": "Loss"}, {"ref": "GameOver"}, {"ref": "Finished"}]}]},
      {"name": "Select", "active": false, "components": [{"type": "DisplayGameBase", "typeDisplay": "SelectionPlayerCharacter"},
        {"type": "Recorder", "label": "select", "noteEnable": true}]},
      {"name": "Bar", "active": false, "components": [{"type": "DisplayGameBase", "typeDisplay": "PropertyPlayer"},
        {"type": "Recorder", "label": "bar", "noteEnable": true}]},
      {"name": "Control", "active": false, "components": [{"type": "DisplayControl", "typeDisplay": "Control",
        "_objBTAttack": {"ref": "Control/Attack"}}, {"type": "Recorder", "label": "control", "noteEnable": true}],
        "children": [{"name": "Attack"}]},
      {"name": "Buttons", "active": false, "components": [{"type": "DisplayGameBase", "typeDisplay": "ButtonPlay"},
        {"type": "Recorder", "label": "buttons", "noteEnable": true}]},
      {"name": "Shop", "active": false, "components": [{"type": "DisplayGameBase", "typeDisplay": "Shop"},
        {"type": "Recorder", "label": "shop", "noteEnable": true}]},
      {"name": "Pause", "active": false, "components": [{"type": "DisplayGameBase", "typeDisplay": "Pause"},
        {"type": "Recorder", "label": "pause", "noteEnable": true}]},
      {"name": "Loss", "active": true, "components": [{"type": "DisplayGameBase", "typeDisplay": "GameLoss"},
        {"type": "Recorder", "label": "loss", "noteEnable": true}]},
      {"name": "GameOver", "active": false, "components": [{"type": "DisplayGameBase", "typeDisplay": "GameOver"},
        {"type": "Recorder", "label": "gameover", "noteEnable": true}]},
      {"name": "Finished", "active": false, "components": [{"type": "DisplayGameBase", "typeDisplay": "GameFinish"},
        {"type": "Recorder", "label": "finished", "noteEnable": true}]},
      {"name": "Player", "components": [{"type": "PlayerManager",
        "_selectionCharacter": [{"target": "Events/Chosen", "component": "Recorder", "method": "NoteCharacter"}]}],
        "children": [{"name": "Body", "layer": "Player", "components": [{"type": "PlayerProperty", "_hp": 100}]}]}
    ]})";
    // The lengths 5 and 7 are those of LIVES and BULLETS, bare words that keep the text from being
    // valid JSON until both are replaced.
    s.replace(s.find("LIVES"), 5, std::to_string(lives));
    s.replace(s.find("BULLETS"), 7, std::to_string(bullets));
    return s;
}

// These are object names in the scene, and Shown looks each one up without a null check, so a
// renamed screen must be renamed here too.
const std::vector<std::string> kScreens = {"Select", "Bar", "Control", "Buttons", "Shop",
                                           "Pause", "Loss", "GameOver", "Finished"};
const std::set<std::string> kPlayScreens = {"Bar", "Control", "Buttons"};

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetGameStatics();
        // Stored after the statics are reset and before any scene is loaded, so the level finds
        // 120 gold when it starts.
        engine::PlayerPrefs::SetInt("GoldData", 120);
    }
    void TearDown() override {
        // The scene's objects go first, so none of them is alive when the statics are reset.
        rt.reset();
        test::ResetGameStatics();
    }

    // Loads the level; its first frame (the reset) runs only when `start` is set.
    void Load(int lives = 3, int bullets = 5, bool start = true) {
        rt = std::make_unique<test::TestRuntime>(test::GameProject());
        ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(LevelScene(lives, bullets)), "Level"));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(GameLevelManager::Instance, nullptr);
        if (start) rt->Frames(1, kFrame);
        // Drops what loading and the first frame wrote, so a journal begins with the test's own
        // actions.
        Recorder::Journal().clear();
    }
    GameLevelManager& level() { return *GameLevelManager::Instance; }
    std::set<std::string> Shown() {
        std::set<std::string> shown;
        for (const auto& name : kScreens)
            if ((*rt)->activeScene().Find(name)->activeSelf()) shown.insert(name);
        return shown;
    }
    void ShowOnly(Display screen) {
        // Hiding everything first is what makes the screen the only one shown. Showing it writes
        // an \"on:\" entry, which callers have to clear.
        game::DisplayLevelManager::Instance->OFFAllDisplay();
        game::DisplayLevelManager::Instance->ONDisplay(screen);
    }
    // Subscribing calls the listener at once with the current value, so a test that wants only
    // later changes clears the journal afterwards. An unknown name subscribes nothing.
    void Listen(const std::string& what) {
        auto note = [what](int v) { Recorder::Journal().push_back(what + ":" + std::to_string(v)); };
        if (what == "gold") level().AddEventUpdateGold(note);
        if (what == "point") level().AddEventUpdatePoint(note);
        if (what == "life") level().AddEventUpdateLife(note);
        if (what == "bullet") level().AddEventUpdateBullet(note);
    }
    // Journal entries that start with a prefix, in order.
    static std::vector<std::string> Entries(const std::string& prefix) {
        // rfind from position 0 can match only at the very start, which makes it a test for the
        // prefix.
        std::vector<std::string> out;
        for (const auto& e : Recorder::Journal())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    static constexpr float kFrame = 0.125f;  // exact in binary: waits add up without rounding
    std::unique_ptr<test::TestRuntime> rt;
};

using Journal = std::vector<std::string>;

TEST_F(LevelTest, FirstFrameResetsTheRunTellsListenersInOrderAndShowsTheCharacterChoice) {
    // Without the first frame the counters still read 0, although the scene asks for 3 lives and 5
    // bullets.
    Load(3, 5, false);
    Listen("point");
    Listen("life");
    Listen("bullet");
    Listen("gold");
    EXPECT_EQ(Recorder::Take(), (Journal{"point:0", "life:0", "bullet:0", "gold:0"}));
    // Puts values into the counters that the reset must throw away: neither the 7 points nor the 2
    // bullets may survive the first frame.
    level().AddPoint(7);
    level().PlussBulelt(2);
    Recorder::Journal().clear();

    rt->Frames(1, kFrame);

    // Points, lives and bullets are told before the choice of character is shown, and gold comes
    // last with the stored 120. A change in this order fails the test.
    EXPECT_EQ(Recorder::Take(), (Journal{"point:0", "life:3", "bullet:5", "on:select", "gold:120"}));
    EXPECT_EQ(level().GetPoint(), 0);
    EXPECT_EQ(level().GetLife(), 3);
    EXPECT_EQ(level().GetBullet(), 5);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel);
    // The choice is shown; nothing is switched off.
    EXPECT_EQ(Shown(), (std::set<std::string>{"Select", "Loss"}));
    EXPECT_EQ(game::PlayerProperty::Instance->GetHPCurrent(), 100);
}

TEST_F(LevelTest, ALateListenerIsCalledAtOnceWithTheCurrentValueAndNobodyElseIs) {
    Load(3, 5);
    Listen("bullet");
    // With one bullet listener present the count goes from 5 to 7. That entry is cleared, so the
    // bullet:7 expected below can only come from the second subscription.
    level().PlussBulelt(2);
    level().AddPoint(4);
    level().PlussLife(1);
    Recorder::Journal().clear();

    Listen("gold");
    Listen("point");
    Listen("life");
    Listen("bullet");
    EXPECT_EQ(Recorder::Take(), (Journal{"gold:120", "point:4", "life:4", "bullet:7"}));
    // Both bullet listeners hear a real change, hence the same entry twice.
    level().LossBulelt(1);
    EXPECT_EQ(Recorder::Take(), (Journal{"bullet:6", "bullet:6"}));
}

// One row per event: the status it starts from, the member function called, and the status,
// screens and time scale expected after it.
struct StatusCase {
    const char* name;
    GameStatus from;
    void (GameLevelManager::*op)();
    GameStatus to;
    std::set<std::string> shown;  // after the operation; GameOver is the only screen shown before
    Journal shownInOrder;
    float timeScale;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class LevelStatusTest : public LevelTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(LevelStatusTest, Transition) {
    const StatusCase& c = GetParam();
    Load();
    ShowOnly(Display::GameOver);
    // The status is set directly, without going through the events, so a row can start anywhere.
    // The time scale has to be set to match, or leaving a pause would find nothing to restore.
    GameManager::gameStatus = c.from;
    engine::Time::SetTimeScale(c.from == GameStatus::Pause ? 0.0f : 1.0f);
    // Removes the entry written by ShowOnly, which would otherwise stand at the head of the order
    // compared below.
    Recorder::Journal().clear();

    (level().*c.op)();

    EXPECT_EQ(GameManager::gameStatus, c.to);
    EXPECT_EQ(Shown(), c.shown);
    // The set above cannot tell the order in which screens appeared; the filtered journal can, and
    // it leaves out entries of other events.
    EXPECT_EQ(Entries("on:"), c.shownInOrder);
    EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
}

// The state that ShowOnly sets up, so expecting it after an operation means that no screen was
// touched.
const std::set<std::string> kOver = {"GameOver"};
const Journal kPlayOrder = {"on:bar", "on:control", "on:buttons"};

// Pause and shop share the status Pause and differ only in their screen. The four rows starting
// from Result show that a decided run cannot be resumed or paused by these events: status, screen
// and time scale stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelStatusTest,
    ::testing::Values(
        StatusCase{"PlayFromChoice", GameStatus::MenuLevel, &GameLevelManager::EventONPlayingGame, GameStatus::Playing,
                   kPlayScreens, kPlayOrder, 1.0f},
        StatusCase{"Pause", GameStatus::Playing, &GameLevelManager::EventONPauseGame, GameStatus::Pause, {"Pause"},
                   {"on:pause"}, 0.0f},
        StatusCase{"Shop", GameStatus::Playing, &GameLevelManager::EventONShopGame, GameStatus::Pause, {"Shop"},
                   {"on:shop"}, 0.0f},
        StatusCase{"LeavePause", GameStatus::Pause, &GameLevelManager::EventOFFPauseGame, GameStatus::Playing,
                   kPlayScreens, kPlayOrder, 1.0f},
        StatusCase{"LeaveShop", GameStatus::Pause, &GameLevelManager::EventOFFShopGame, GameStatus::Playing,
                   kPlayScreens, kPlayOrder, 1.0f},
        StatusCase{"PlayRefusedInResult", GameStatus::Result, &GameLevelManager::EventONPlayingGame,
                   GameStatus::Result, kOver, {}, 1.0f},
        StatusCase{"PauseRefusedInResult", GameStatus::Result, &GameLevelManager::EventONPauseGame,
                   GameStatus::Result, kOver, {}, 1.0f},
        StatusCase{"ShopRefusedInResult", GameStatus::Result, &GameLevelManager::EventONShopGame, GameStatus::Result,
                   kOver, {}, 1.0f},
        StatusCase{"LeavePauseInResultKeepsResult", GameStatus::Result, &GameLevelManager::EventOFFPauseGame,
                   GameStatus::Result, kOver, {}, 1.0f}),
    [](const ::testing::TestParamInfo<StatusCase>& row) { return std::string(row.param.name); });

TEST_F(LevelTest, DyingWithTheLastLifeIsGameOverAtOnce) {
    Load(1, 5);
    level().AddPoint(42);
    Listen("life");
    // Listening to the lives has just written life:1, which is not part of the result.
    Recorder::Journal().clear();

    level().GameResult();

    EXPECT_EQ(level().GetLife(), 0);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
    // The last life goes from 1 to 0, then the game over screen comes up, and only then is the
    // event raised with the 42 points. A listener of that event can count on the screen being
    // there.
    EXPECT_EQ(Recorder::Take(), (Journal{"life:0", "on:gameover", "over:42"}));
    EXPECT_EQ(Shown(), kOver);
    // Twenty frames are 2.5 s, five times the wait that follows a loss with lives left.
    rt->Frames(20, kFrame);  // no wait runs behind it
    EXPECT_TRUE(Recorder::Journal().empty());
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
}

// A play mode and the best ranked score expected after a game over with 42 points: 42 if the mode
// is ranked, 0 if not.
struct ModeCase {
    StypeGamePlay mode;
    int bestAfter;
};
void PrintTo(const ModeCase& c, std::ostream* os) { game::PrintTo(c.mode, os); }

class LevelGameOverModeTest : public LevelTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LevelGameOverModeTest, OnlyTheEndlessModeEntersTheRanking) {
    // Set before the scene is loaded, so the whole run, start included, takes place in this mode.
    GameManager::stypeGamePlay = GetParam().mode;
    Load(1, 5);
    level().AddPoint(42);
    level().GameResult();
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_EQ(GameManager::Instance->Ranking().at(0), GetParam().bestAfter);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelGameOverModeTest,
                         ::testing::Values(ModeCase{StypeGamePlay::EndLess, 42}, ModeCase{StypeGamePlay::Level, 0}));

TEST_F(LevelTest, DyingWithLivesLeftRestoresThePlayerAfterHalfASecond) {
    Load(3, 5);
    // Brings up the play screens first, so the test can see that a lost life leaves them alone.
    level().EventONPlayingGame();
    level().AddPoint(7);
    game::PlayerProperty::Instance->TakeDamage(30);
    Listen("point");
    Listen("life");
    Listen("bullet");
    Recorder::Journal().clear();

    level().GameResult();

    EXPECT_EQ(level().GetLife(), 2);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
    // The event carries the points, not the lives: 7 points were made, and 2 of 3 lives remain.
    EXPECT_EQ(Recorder::Take(), (Journal{"life:2", "lose:7"}));
    EXPECT_EQ(Shown(), kPlayScreens);  // a lost life hides nothing

    rt->Frames(3, kFrame);  // 0.375 s
    // After three of the four frames nothing may have happened yet, so a wait that is too short
    // fails here.
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
    EXPECT_TRUE(Recorder::Journal().empty());

    rt->Frames(1, kFrame);  // 0.5 s
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    // The points survive the lost life and are told again with the lives and bullets. The playing
    // event comes before the screens. These write their entries anew although they were visible
    // already, so they are switched off and on again, not left as they are.
    EXPECT_EQ(Recorder::Take(), (Journal{"point:7", "life:2", "bullet:5", "playing", "on:bar", "on:control", "on:buttons"}));
    EXPECT_EQ(Shown(), kPlayScreens);
    // The 30 damage taken earlier is gone, and the player cannot be hurt at once after coming
    // back.
    EXPECT_EQ(game::PlayerProperty::Instance->GetHPCurrent(), 100);
    EXPECT_TRUE(game::PlayerProperty::Instance->isUndyingNow());

    rt->Frames(20, kFrame);
    // The journal was emptied by Take, so a single further restore would show up here.
    EXPECT_EQ(Recorder::Count("playing"), 0);
}

TEST_F(LevelTest, ASecondDeathDuringTheWaitIsIgnored) {
    Load(3, 5);
    level().EventONPlayingGame();
    level().GameResult();
    rt->Frames(1, kFrame);
    // Comes 0.125 s into the wait. It must neither take another life, so 2 remain, nor raise the
    // lose event again.
    level().GameResult();
    level().EventONPauseGame();
    level().EventONShopGame();
    EXPECT_EQ(level().GetLife(), 2);
    EXPECT_EQ(Recorder::Count("lose:0"), 1);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
    // The refused pause and shop must not stop time either, or the wait could no longer run down.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // With the frame before the second death this makes exactly 0.5 s, so that death has not
    // started the wait over.
    rt->Frames(3, kFrame);
    // Just one entry, from the restore: EventONPlayingGame, called at the top, changes status and
    // screens but does not raise the playing event.
    EXPECT_EQ(Recorder::Count("playing"), 1);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
}

TEST_F(LevelTest, PlayingOnEarlyEndsTheWaitSoTheNextLossWaitsItsOwnHalfSecond) {
    Load(3, 5);
    level().EventONPlayingGame();
    level().GameResult();
    rt->Frames(2, kFrame);  // 0.25 s counted
    // Restores the player at once and has to cancel the wait, which has another 0.25 s to go.
    level().ResetLife();    // the loss screen's play button, early
    EXPECT_EQ(Recorder::Count("playing"), 1);

    // Far longer than the rest of the old wait. If that were still running, a second playing entry
    // would appear.
    rt->Frames(40, kFrame);  // 5 s of play
    EXPECT_EQ(Recorder::Count("playing"), 1);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);

    level().GameResult();
    // The first loss took the lives from 3 to 2, this one takes them to 1, so the level waits
    // again instead of ending.
    EXPECT_EQ(level().GetLife(), 1);
    rt->Frames(3, kFrame);  // 0.375 s: the old wait does not cut the new one short
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
    rt->Frames(1, kFrame);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    EXPECT_EQ(Recorder::Count("playing"), 2);
}

TEST_F(LevelTest, AGameOverAfterPlayingOnEarlyStaysOver) {
    Load(2, 5);
    level().EventONPlayingGame();
    level().GameResult();
    rt->Frames(1, kFrame);
    // The first loss left 1 of 2 lives. The wait dropped here is the one that could wrongly
    // restart play after the game over below.
    level().ResetLife();  // played on early: one life left
    level().GameResult();  // and lost: game over
    EXPECT_EQ(level().GetLife(), 0);
    rt->Frames(40, kFrame);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
    EXPECT_EQ(Recorder::Count("playing"), 1) << "no wait may bring the player back after game over";
}

TEST_F(LevelTest, PausingScalesTimeToZeroAndLeavingRestoresIt) {
    Load();
    level().EventONPlayingGame();
    level().EventONPauseGame();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Frames still run while paused, but they carry no game time.
    rt->Frames(3, kFrame);
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    level().EventOFFPauseGame();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The shop goes through the same stop and restart as the pause, entered this time from a
    // status that has just been restored.
    level().EventONShopGame();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    level().EventOFFShopGame();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
}

// Bullets at the start, how many to spend, whether LossBulelt reports success, what is left and
// what the listeners hear.
struct BulletCase {
    int start;
    int spend;
    bool spent;
    int left;
    Journal told;
};
void PrintTo(const BulletCase& c, std::ostream* os) { *os << c.start << " less " << c.spend; }

class LevelBulletTest : public LevelTest, public ::testing::WithParamInterface<BulletCase> {};

TEST_P(LevelBulletTest, LossBulelt) {
    const BulletCase& c = GetParam();
    Load(3, c.start);
    Listen("bullet");
    // Listening has already written the starting count; from here on a refused loss leaves the
    // journal empty.
    Recorder::Journal().clear();
    EXPECT_EQ(level().LossBulelt(c.spend), c.spent);
    EXPECT_EQ(level().GetBullet(), c.left);
    EXPECT_EQ(Recorder::Take(), c.told);
}

// Holding 1 is enough to spend 3: the call succeeds and the count stops at 0. With 0 or -2 in hand
// it is refused, the count stays as it is and nobody is told, so a negative start is not raised to
// 0.
INSTANTIATE_TEST_SUITE_P(Table, LevelBulletTest,
                         ::testing::Values(BulletCase{0, 1, false, 0, {}}, BulletCase{1, 3, true, 0, {"bullet:0"}},
                                           BulletCase{5, 2, true, 3, {"bullet:3"}},
                                           BulletCase{-2, 1, false, -2, {}}));

TEST_F(LevelTest, LivesNeverGoBelowZeroAndHaveNoCeiling) {
    Load(2, 5);
    Listen("life");
    // 2 less 5 stops at 0, and the gain that follows counts from there: 10, not 7.
    level().LossLife(5);
    level().PlussLife(10);
    EXPECT_EQ(Recorder::Take(), (Journal{"life:2", "life:0", "life:10"}));
    EXPECT_EQ(level().GetLife(), 10);
}

TEST_F(LevelTest, GoldChangesTheProgressStoreAndMayGoNegative) {
    Load();
    Listen("gold");
    level().PlussGold(30);
    // 120 and 30 make 150, and spending 200 leaves -50. Unlike lives and bullets, gold has no
    // floor at zero.
    level().LossGold(200);
    EXPECT_EQ(Recorder::Take(), (Journal{"gold:120", "gold:150", "gold:-50"}));
    EXPECT_EQ(GameManager::Instance->GetGold(), -50);
}

// Near the ends of int a counter stops there: a wrapped total would be shown, and gold saved.
TEST_F(LevelTest, CountersStopAtTheEndsOfIntInsteadOfWrapping) {
    Load(3, 5);
    struct Case {
        const char* what;
        std::function<void(int)> add;
        std::function<int()> value;
    };
    // Each row pairs the call that adds to a counter with the one that reads it back. The lambdas
    // refer to the fixture, so they are of use only within this test.
    const Case cases[] = {
        {"gold", [&](int n) { level().PlussGold(n); }, [&] { return GameManager::Instance->GetGold(); }},
        {"points", [&](int n) { level().AddPoint(n); }, [&] { return level().GetPoint(); }},
        {"lives", [&](int n) { level().PlussLife(n); }, [&] { return level().GetLife(); }},
        {"bullets", [&](int n) { level().PlussBulelt(n); }, [&] { return level().GetBullet(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters start at 120 gold, 0 points, 3 lives and 5 bullets, all below 200, so this
        // step fits into an int. The next one, 1000 more, would pass the end.
        c.add(INT_MAX - 200);
        c.add(1000);
        EXPECT_EQ(c.value(), INT_MAX);
        // Adding the largest int to a counter that already stands at the end must leave it there.
        c.add(INT_MAX);
        EXPECT_EQ(c.value(), INT_MAX);
    }
    // INT_MIN cannot be negated within an int, so turning the loss into a gain by changing its
    // sign would overflow.
    level().LossLife(INT_MIN);  // a loss that is a gain in disguise
    EXPECT_EQ(level().GetLife(), INT_MAX);
    level().LossBulelt(INT_MIN);
    EXPECT_EQ(level().GetBullet(), INT_MAX);
    level().LossGold(INT_MIN);
    EXPECT_EQ(GameManager::Instance->GetGold(), INT_MAX);
    rt->Frames(1, kFrame);
    (*rt)->SendApplicationFocus(false);
    // Losing the focus has written the gold to the preferences. The default of 0 would give away a
    // value that was never stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GoldData", 0), INT_MAX);
}

TEST_F(LevelTest, ChoosingACharacterRecordsItAndAnnouncesPlayWithoutChangingTheStatus) {
    Load();
    // The choice is passed on before play is announced, so a listener of the playing event can
    // already read the character. The status stays at the menu; EventONPlayingGame is what changes
    // it.
    level().CharacterPlayerSelection(PlayerStype::Mom);
    EXPECT_EQ(game::PlayerManager::Instance->playerStype, PlayerStype::Mom);
    EXPECT_EQ(Recorder::Take(), (Journal{"chosen:Mom", "playing"}));
    EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel);
}

// Stars stored for the level before it is played, the lives left at the finish and the stars
// stored afterwards.
struct StarCase {
    int storedBefore;  // -1: nothing stored yet
    int lives;
    int storedAfter;
};
void PrintTo(const StarCase& c, std::ostream* os) { *os << "stored " << c.storedBefore << ", lives " << c.lives; }

class LevelFinishTest : public LevelTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(LevelFinishTest, StarsAreStoredOnlyUpwardAndTheNextLevelOpens) {
    const StarCase& c = GetParam();
    // Skipped for -1, so that row finishes a level whose key does not exist at all.
    if (c.storedBefore >= 0) engine::PlayerPrefs::SetInt("Roof 1", c.storedBefore);
    Load(c.lives, 5);
    const std::vector<std::string> city = {"Roof 1", "Roof 2"};
    {
        engine::LogCapture quiet;  // the loading scene is not part of this project
        // Makes Roof 1 the current level and gives the loader the city list, from which it knows
        // that Roof 2 comes next.
        game::LoadingScenes::Instance->LoadingLevelGame("Roof 1", &city);
    }
    level().EventONPlayingGame();
    level().AddPoint(12);
    Recorder::Journal().clear();

    level().GameFinish();

    EXPECT_EQ(engine::PlayerPrefs::GetInt("Roof 1", -1), c.storedAfter);
    // The next level is opened with 0 stars. A key that was never written would read as -1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Roof 2", -1), 0);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
    EXPECT_EQ(Shown(), (std::set<std::string>{"Finished"}));
    // The finish screen is up before the event with the points is raised, the same order as at
    // game over.
    EXPECT_EQ(Recorder::Take(), (Journal{"on:finished", "finish:12"}));
}

// Lives count as stars up to three: 5 lives store 3, and 2 lives raise a stored 1 to 2. Finishing
// with 1 life leaves a stored 3 alone, since a worse run takes nothing away.
INSTANTIATE_TEST_SUITE_P(Table, LevelFinishTest,
                         ::testing::Values(StarCase{-1, 5, 3}, StarCase{3, 1, 3}, StarCase{1, 2, 2},
                                           StarCase{0, 3, 3}));

}  // namespace

namespace {

// The level state with the ads: the banner shows while the game is paused or in the shop and
// goes with them, and an interstitial shows when a run ends.
struct AdCase {
    // The banner's state before and after the action are separate fields, so a row can check
    // showing, hiding or leaving it alone.
    const char* name;
    GameStatus from;
    bool bannerBefore;
    void (*act)(GameLevelManager& level);
    bool bannerAfter;
    bool interstitialAfter;
};
void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

class LevelAdsTest : public LevelTest, public ::testing::WithParamInterface<AdCase> {
protected:
    // The network belongs to this derived class and would be destroyed before the base's runtime
    // if both were left to the destructors. LevelTest::TearDown then resets rt once more, which
    // does nothing to an empty pointer.
    void TearDown() override {
        rt.reset();  // the manager goes while the network still knows its ads
        network.reset();
        LevelTest::TearDown();
    }
    std::unique_ptr<engine::SimulatedAdNetwork> network;
};

TEST_P(LevelAdsTest, ShowsAndHidesTheAds) {
    const AdCase& c = GetParam();
    // Cleared so that the check further down can only see the manager added by this test.
    game::AdmobManager::Instance = nullptr;
    // A single life, so GameResult means game over unless the row adds another life first.
    Load(1, 5);
    engine::AdSettings settings;
    // With a fill rate of 1 no request goes unanswered, so the outcome does not depend on chance.
    // The load delay is two frames of kFrame, well within the four that run below.
    settings.fillRate = 1.0f;
    settings.loadDelay = 0.25f;
    network = std::make_unique<engine::SimulatedAdNetwork>(settings);
    // The network is in place before the manager is added, so the manager finds it from its first
    // moment.
    network->Attach(**rt);
    (*rt)->activeScene().roots().front()->AddComponent<game::AdmobManager>();
    ASSERT_NE(game::AdmobManager::Instance, nullptr);
    rt->Frames(4, kFrame);  // every ad has loaded; the manager keeps the banner hidden
    if (c.bannerBefore) game::AdmobManager::Instance->ShowBanner();
    rt->Frames(1, kFrame);
    // Both checks end the test if the starting point is wrong, since the result would then say
    // nothing about the action.
    ASSERT_EQ(network->BannerShowing(), c.bannerBefore);
    ASSERT_FALSE(network->FullScreenShowing().has_value());
    GameManager::gameStatus = c.from;

    c.act(level());
    rt->Frames(1, kFrame);

    EXPECT_EQ(network->BannerShowing(), c.bannerAfter);
    // FullScreenShowing returns an optional. An empty one compares unequal to any format, so no ad
    // gives false here without a separate check.
    EXPECT_EQ(network->FullScreenShowing() == engine::AdFormat::Interstitial, c.interstitialAfter);
    // The pause and shop rows leave time standing still, and the scale is shared by whatever test
    // runs next.
    engine::Time::SetTimeScale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelAdsTest,
    ::testing::Values(
        AdCase{"PauseShowsTheBanner", GameStatus::Playing, false, [](GameLevelManager& l) { l.EventONPauseGame(); },
               true, false},
        AdCase{"ShopShowsTheBanner", GameStatus::Playing, false, [](GameLevelManager& l) { l.EventONShopGame(); }, true,
               false},
        AdCase{"LeavingPauseHidesIt", GameStatus::Pause, true, [](GameLevelManager& l) { l.EventOFFPauseGame(); },
               false, false},
        AdCase{"LeavingTheShopHidesIt", GameStatus::Pause, true, [](GameLevelManager& l) { l.EventOFFShopGame(); },
               false, false},
        AdCase{"NoBannerForAPauseRefusedInResult", GameStatus::Result, false,
               [](GameLevelManager& l) { l.EventONPauseGame(); }, false, false},
        AdCase{"GameOverShowsAnInterstitial", GameStatus::Playing, false, [](GameLevelManager& l) { l.GameResult(); },
               false, true},
        AdCase{"LosingALifeShowsNone", GameStatus::Playing, false,
               [](GameLevelManager& l) {
                   // Raises the lives to 2, so the loss that follows leaves 1 and the run goes on.
                   // An interstitial belongs to the end of a run.
                   l.PlussLife(1);
                   l.GameResult();
               },
               false, false},
        AdCase{"FinishingShowsAnInterstitial", GameStatus::Playing, false, [](GameLevelManager& l) { l.GameFinish(); },
               false, true}),
    [](const ::testing::TestParamInfo<AdCase>& row) { return std::string(row.param.name); });

}  // namespace
