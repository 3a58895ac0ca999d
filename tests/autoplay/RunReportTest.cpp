/*
 * Plays small scenes in a test runtime and checks the report a collector makes of them, then
 * checks how a report is written out as JSON. The fixture lets the collector observe before each
 * runtime frame, and Finish combines what was seen with the state of the game at that moment.
 * Status, time scale and preferences are global, so the fixture puts them back after each test.
 * Values that need a level stay empty without one and are written as null.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "AutoplayTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyManager.h"
#include "game/player/PlayerProperty.h"
#include "support/TestRuntime.h"
#include "tools/autoplay/ReportCollector.h"
#include "tools/autoplay/RunReport.h"

using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;
using nlohmann::json;
using test::TempFolder;
using tools::ReportCollector;
using tools::RunReport;

namespace {

// Three lives and five bullets are the starting point for the lives and bullets the tests expect
// to be left.
const char* kLevelScene = R"({"objects": [
  {"name": "Managers", "components": [{"type": "GameManager"}]},
  {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5}]}
]})";

// A level state and a progress store, followed by a collector the way the host's frame hook does.
class ReportRun : public ::testing::Test {
protected:
    // Preferences go to memory before any scene is loaded, so the ranking written at game over
    // starts empty and does not touch stored ones.
    ReportRun() : rt(std::nullopt) { engine::PlayerPrefs::Use(engine::PrefsStore::InMemory()); }
    ~ReportRun() override {
        // The collector goes first, then the runtime with its level. The globals are reset last,
        // so nothing that happens while the level is torn down can carry over into the next test.
        collector.reset();
        rt.runtime.reset();
        GameManager::gameStatus = GameStatus::MenuGame;
        engine::Time::SetTimeScale(1.0f);
        engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
    }

    // ASSERT_TRUE returns from the enclosing function and so needs one that returns void. The name
    // given here is what the report shows as its scene.
    void LoadLevel(const char* name = "Level") { ASSERT_TRUE(rt->LoadSceneFromJson(json::parse(kLevelScene), name)); }
    // The collector observes before the frame runs, so a change made by the test between two calls
    // is seen at the start of the next one. The pointer is checked because one test drops the
    // collector and keeps running.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            if (collector) collector->Observe();
            rt.Frames(1);
            ++frames;
        }
    }
    // A life lost the game's way, and the wait for the next one.
    void LoseALife() {
        GameLevelManager::Instance->GameResult();
        // 45 frames are 0.75 seconds at 60 frames a second, enough for the level to return to
        // Playing, which the first test asserts.
        Frames(45);
    }

    test::TestRuntime rt;
    std::unique_ptr<ReportCollector> collector = std::make_unique<ReportCollector>();
    // Counts the frames really run; the tests pass it to Finish as the length of the run.
    std::int64_t frames = 0;
};

}  // namespace

TEST_F(ReportRun, CountsTheLivesLostUpToGameOverAndReadsTheManagers) {
    LoadLevel();
    Frames(2);
    GameManager::gameStatus = GameStatus::Playing;
    GameLevelManager::Instance->AddPoint(42);
    GameLevelManager::Instance->LossBulelt(1);
    GameLevelManager::Instance->PlussGold(30);
    LoseALife();
    EXPECT_EQ(collector->livesLost(), 1);
    ASSERT_EQ(GameManager::gameStatus, GameStatus::Playing) << "the level state restores play after a lost life";
    GameLevelManager::Instance->PlussLife(1);  // a pickup: not a loss, and not a gain that hides one
    LoseALife();
    LoseALife();
    LoseALife();

    const RunReport report = collector->Finish(frames);
    // Lives go 3, 2, back to 3 with the pickup, then down to 0. Four were lost although the level
    // started with three, so the count cannot be worked out from start and remainder.
    EXPECT_EQ(report.livesLost, 4);
    EXPECT_EQ(report.livesLeft, 0);
    EXPECT_EQ(report.gameStatus, "Result");
    EXPECT_EQ(report.points, 42);
    EXPECT_EQ(report.bulletsLeft, 4);
    EXPECT_EQ(report.gold, 30);
    ASSERT_TRUE(report.ranking);
    ASSERT_EQ(report.ranking->size(), 10u);
    EXPECT_EQ(report.ranking->front(), 42) << "game over puts the endless score in the ranking";
    EXPECT_EQ(report.scene, "Level");
    EXPECT_EQ(report.frames, frames);
    // Two frames plus four waits of 45 make 182, about 3.03 seconds.
    EXPECT_NEAR(report.seconds, static_cast<double>(frames) / 60.0, 1e-6);
    EXPECT_GT(report.secondsPlaying, 0.5);
    // Time outside Playing is left out, so this must stay below the whole length.
    EXPECT_LT(report.secondsPlaying, report.seconds);
}

TEST_F(ReportRun, KeepsCountingAcrossANewLevelScene) {
    LoadLevel("First");
    Frames(2);
    GameManager::gameStatus = GameStatus::Playing;
    LoseALife();
    // A restart loads the scene again: a new level state with full lives.
    LoadLevel("Second");
    Frames(2);
    GameManager::gameStatus = GameStatus::Playing;
    LoseALife();
    LoseALife();
    const RunReport report = collector->Finish(frames);
    // One life in the first level and two in the second. The new level has its own count, 3 - 2 =
    // 1 left, while the losses add up across both.
    EXPECT_EQ(report.livesLost, 3);
    EXPECT_EQ(report.livesLeft, 1);
    EXPECT_EQ(report.scene, "Second");
}

TEST_F(ReportRun, WithoutALevelTheGameValuesStayEmpty) {
    ASSERT_TRUE(rt->LoadSceneFromJson(json::parse(R"({"objects": [{"name": "Nothing"}]})"), "Menu"));
    Frames(3);
    const RunReport report = collector->Finish(frames);
    // These are optional values: empty says there was no level to ask, which a 0 would hide. The
    // lives lost are a plain count and start at 0.
    EXPECT_FALSE(report.points);
    EXPECT_FALSE(report.livesLeft);
    EXPECT_FALSE(report.gold);
    EXPECT_FALSE(report.bulletsLeft);
    EXPECT_FALSE(report.ranking);
    EXPECT_EQ(report.livesLost, 0);
    EXPECT_EQ(report.gameStatus, "MenuGame");
}

TEST_F(ReportRun, ALevelThatOutlivesTheCollectorSkipsItsListener) {
    LoadLevel();
    Frames(2);
    // Dropped while the level still lives, the reverse of the order in the fixture's destructor.
    collector.reset();
    GameManager::gameStatus = GameStatus::Playing;
    GameLevelManager::Instance->LossLife(1);  // would write into the gone collector
    Frames(2);
    // The level goes on counting by itself: 3 - 1 = 2.
    EXPECT_EQ(GameLevelManager::Instance->GetLife(), 2);
}

TEST(RunReportFile, HoldsEveryFieldAsValidJson) {
    RunReport report;
    report.scene = "Game Endless";
    report.frames = 3600;
    report.seconds = 60.0;
    report.secondsPlaying = 55.5;
    report.points = 130;
    report.livesLeft = 1;
    report.livesLost = 2;
    report.gold = 40;
    report.bulletsLeft = 0;
    report.gameStatus = "Result";
    report.ranking = std::vector<int>{130, 90, 0, 0, 0, 0, 0, 0, 0, 0};
    report.level = "Maple 2";
    report.finished = true;
    report.stars = 1;

    const json doc = json::parse(report.ToJson());
    EXPECT_EQ(doc["format"], "skyline-report");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["scene"], "Game Endless");
    EXPECT_EQ(doc["frames"], 3600);
    EXPECT_DOUBLE_EQ(doc["seconds"].get<double>(), 60.0);
    EXPECT_DOUBLE_EQ(doc["secondsPlaying"].get<double>(), 55.5);
    EXPECT_EQ(doc["points"], 130);
    EXPECT_EQ(doc["livesLeft"], 1);
    EXPECT_EQ(doc["livesLost"], 2);
    EXPECT_EQ(doc["gold"], 40);
    EXPECT_EQ(doc["bulletsLeft"], 0);
    EXPECT_EQ(doc["gameStatus"], "Result");
    EXPECT_EQ(doc["ranking"], json::parse("[130, 90, 0, 0, 0, 0, 0, 0, 0, 0]"));
    EXPECT_EQ(doc["level"], "Maple 2");
    EXPECT_EQ(doc["finished"], true);
    EXPECT_EQ(doc["stars"], 1);

    // An empty value keeps its key and is written as null, so a reader can rely on the keys being
    // there.
    const json empty = json::parse(RunReport{}.ToJson());
    EXPECT_EQ(empty["finished"], false);
    for (const char* key : {"points", "livesLeft", "gold", "bulletsLeft", "ranking", "level", "stars"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(empty.contains(key));
        EXPECT_TRUE(empty[key].is_null());
    }
}

TEST(RunReportFile, IsReplacedWholeAndLeavesNoTemporaryFile) {
    TempFolder folder;
    // An older file is in the way, so Write has to replace it and not just create one.
    TempFolder::Write(folder / "report.json", "old report");
    RunReport report;
    report.points = 7;
    std::string error;
    ASSERT_TRUE(report.Write(folder / "report.json", error)) << error;
    EXPECT_EQ(json::parse(TempFolder::Read(folder / "report.json"))["points"], 7);
    // The whole folder is counted: a temporary file left beside the report would make it 2.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST(RunReportFile, AFolderThatIsNotThereGivesAReason) {
    TempFolder folder;
    std::string error;
    // Write does not create the missing folder; it returns false and names the path.
    EXPECT_FALSE(RunReport{}.Write(folder / "gone" / "report.json", error));
    EXPECT_NE(error.find("gone"), std::string::npos) << error;
}

namespace {

// Two enemies and a player: kills are deaths seen across resets, damage is health dropped over
// every life (a refill is no damage).
TEST_F(ReportRun, CountsEnemiesKilledAndDamageTaken) {
    ASSERT_TRUE(rt->LoadSceneFromJson(json::parse(R"({"objects": [
      {"name": "Managers", "components": [{"type": "GameManager"}]},
      {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5}]},
      {"name": "A", "components": [{"type": "EnemyFish", "Hp": 10}]},
      {"name": "B", "active": false, "components": [{"type": "EnemyManager", "Hp": 10}]},
      {"name": "Body", "components": [{"type": "PlayerProperty", "_hp": 100}]}]})"),
                                      "Level"));
    Frames(2);
    GameManager::gameStatus = GameStatus::Playing;
    // The lookup asks for EnemyManager, although A is declared as an EnemyFish.
    auto enemy = [&](const char* name) { return rt->activeScene().Find(name)->GetComponent<game::EnemyManager>(); };
    auto* player = game::PlayerProperty::Instance;
    ASSERT_NE(player, nullptr);
    player->ResetGame();
    // A has 10 health: 4 leaves 6, the next 10 kills it, and the third hit must not count as a
    // second death.
    enemy("A")->TakeDamage(4);
    enemy("A")->TakeDamage(10);
    enemy("A")->TakeDamage(10);  // already dead
    player->TakeDamage(30);
    Frames(1);
    enemy("A")->ResetObject();  // a kind: back to Idle, so it can die again
    enemy("A")->TakeDamage(10);
    // B was inactive when the level loaded, so the count must also cover enemies switched on
    // later.
    rt->activeScene().Find("B")->SetActive(true);
    enemy("B")->TakeDamage(50);
    player->ResetLife();  // back to full: no damage
    player->TakeDamage(5);
    // No frame runs after the last hits, so Finish itself has to take in what changed since the
    // last Observe.
    const RunReport report = collector->Finish(frames);
    // A dies twice, with a reset in between, and B once.
    EXPECT_EQ(report.enemiesKilled, 3);
    // 30 and then 5. The refill between them lifts health from 70 back to 100 and must not cancel
    // the first hit.
    EXPECT_EQ(report.damageTaken, 35);
    // The search includes the space after the colon, so it depends on the layout of the JSON as
    // well as on its values.
    EXPECT_NE(report.ToJson().find("\"enemiesKilled\": 3"), std::string::npos);
    EXPECT_NE(report.ToJson().find("\"damageTaken\": 35"), std::string::npos);
}

}  // namespace
