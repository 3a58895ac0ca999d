/*
 * Checks when GameManager reads gold and the ranking from PlayerPrefs and when it writes them
 * back. Tests start with an empty in-memory store and no Instance, seed the store where needed,
 * spawn the component and send focus, pause or shutdown to trigger a save. The ranking is there
 * once the component is added, while gold arrives with the first frame, so tests of gold run one
 * frame first.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "support/TestRuntime.h"

using engine::PlayerPrefs;
using engine::PrefsStore;
using game::GameManager;

namespace {

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(PrefsStore::InMemory());
        // Instance is static and outlives a test; a leftover would make the next manager a
        // duplicate, which removes itself.
        GameManager::Instance = nullptr;
    }
    void TearDown() override {
        // The runtime goes before the store is swapped, so anything its objects save on the way
        // out cannot land in the fresh store.
        rt.runtime.reset();
        PlayerPrefs::Use(PrefsStore::InMemory());
    }
    GameManager* Spawn(const char* name = "Game") { return rt.Make(name)->AddComponent<GameManager>(); }
    static void SetRanking(std::initializer_list<int> scores) {
        int i = 0;
        for (int s : scores) PlayerPrefs::SetInt(GameManager::RatingKey(i++), s);
    }
    test::TestRuntime rt;
};

TEST_F(GameManagerTest, FirstRunReadsZerosAndTheFirstSaveWritesThem) {
    GameManager* gm = Spawn();
    rt.Frames(1);
    EXPECT_EQ(gm->GetGold(), 0);
    EXPECT_EQ(gm->Ranking(), std::vector<int>(10, 0));
    // Reading missing keys must not create them; the save below does.
    EXPECT_FALSE(PlayerPrefs::HasKey("GoldData"));
    rt->SendApplicationFocus(false);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(PlayerPrefs::HasKey(GameManager::RatingKey(i)));
    EXPECT_TRUE(PlayerPrefs::HasKey("GoldData"));
    EXPECT_EQ(PlayerPrefs::GetInt("GoldData", -1), 0);
}

TEST_F(GameManagerTest, FocusChangeBeforeTheFirstFrameNeverOverwritesStoredGold) {
    PlayerPrefs::SetInt("GoldData", 750);
    SetRanking({40, 30});
    GameManager* gm = Spawn();
    rt->SendApplicationFocus(false);  // gold not read yet
    // A save at this point would have replaced 750 with gold that was never loaded.
    EXPECT_EQ(PlayerPrefs::GetInt("GoldData", 0), 750);
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::RatingKey(0), 0), 40);
    rt.Frames(1);
    EXPECT_EQ(gm->GetGold(), 750);
    gm->PlussGold(50);
    rt->SendApplicationPause(true);
    EXPECT_EQ(PlayerPrefs::GetInt("GoldData", 0), 800);
}

TEST_F(GameManagerTest, QuitSaves) {
    GameManager* gm = Spawn();
    rt.Frames(1);
    gm->PlussGold(5);
    gm->UpdateRateGame(12);
    rt->Shutdown();
    EXPECT_EQ(PlayerPrefs::GetInt("GoldData", 0), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::RatingKey(0), 0), 12);
    EXPECT_EQ(GameManager::Instance, nullptr);
}

struct RankCase {
    std::vector<int> before;
    int point;
    std::vector<int> after;
};

TEST_F(GameManagerTest, ScoresInsertAfterEqualOnesAndTheLastFallsOff) {
    // Ten places, highest first. Adding 2 to a list ending in 2, 1, 1 makes it end in 2, 2, 1, as
    // one 1 drops out; adding 1 changes nothing.
    const RankCase cases[] = {
        {{500, 300, 300, 100, 0, 0, 0, 0, 0, 0}, 300, {500, 300, 300, 300, 100, 0, 0, 0, 0, 0}},
        {{500, 300, 300, 100, 0, 0, 0, 0, 0, 0}, 0, {500, 300, 300, 100, 0, 0, 0, 0, 0, 0}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 1}, 10, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 1}, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 1}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 1}, 2, {9, 8, 7, 6, 5, 4, 3, 2, 2, 1}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 10; ++i) PlayerPrefs::SetInt(GameManager::RatingKey(i), c.before[static_cast<size_t>(i)]);
        // All rounds share one runtime, so the old Instance is cleared and each round destroys its
        // object at the end.
        GameManager::Instance = nullptr;
        GameManager* gm = Spawn();
        gm->UpdateRateGame(c.point);
        EXPECT_EQ(gm->Ranking(), c.after);
        engine::Object::DestroyImmediate(&gm->gameObject());
    }
}

TEST_F(GameManagerTest, BestScoreComesFromTheStoreNotFromMemory) {
    SetRanking({100});
    GameManager* gm = Spawn();
    gm->UpdateRateGame(120);
    EXPECT_EQ(gm->GetPointRate(0), 120);
    // The 120 is only in memory so far; the focus event saves it, and gaining focus saves just as
    // losing it does.
    EXPECT_EQ(gm->GetPointBest(), 100);
    rt->SendApplicationFocus(true);
    EXPECT_EQ(gm->GetPointBest(), 120);
    EXPECT_EQ(gm->GetPointRate(10), 0);
    EXPECT_EQ(gm->GetPointRate(-1), 0);
}

TEST_F(GameManagerTest, SecondStoreRemovesItselfAndTheFirstKeepsItsState) {
    GameManager* first = Spawn("First");
    rt.Frames(1);
    first->PlussGold(42);
    first->UpdateRateGame(9);
    engine::Ref<engine::GameObject> second(&Spawn("Second")->gameObject());
    // The duplicate's object is already destroyed when Spawn returns, with no frame in between.
    EXPECT_FALSE(second);
    EXPECT_EQ(GameManager::Instance, first);
    EXPECT_EQ(first->GetGold(), 42);
    EXPECT_EQ(first->GetPointRate(0), 9);
    EXPECT_EQ(first->gameObject().scene(), &rt->keptScene());
}

TEST_F(GameManagerTest, ResetEmptiesTheStoreTheGoldAndTheRanking) {
    SetRanking({70, 60});
    PlayerPrefs::SetInt("GoldData", 300);
    PlayerPrefs::SetInt("City One", 1);
    PlayerPrefs::SetInt("PlayerStype_Mom", 1);
    PlayerPrefs::SetFloat("volume", 0.3f);
    GameManager* gm = Spawn();
    rt.Frames(1);
    gm->ResetGame();
    EXPECT_EQ(gm->GetGold(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("City One", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Level 1", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerStype_Mom", 0), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume", 1.0f), 1.0f);
    EXPECT_EQ(gm->Ranking(), std::vector<int>(10, 0));
    // The next save must not bring the old scores back.
    rt->SendApplicationFocus(false);
    // 70 here would be the old score, and -1 would mean that no key was written.
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::RatingKey(0), -1), 0);
}

}  // namespace
