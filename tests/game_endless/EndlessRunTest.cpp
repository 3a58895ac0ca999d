#include <gtest/gtest.h>

#include <cmath>

#include "EndlessOptions.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyManager.h"
#include "game/world/TileMapManager.h"
#include "support/TestRuntime.h"
#include "tools/autoplay/AutoplayBot.h"
#include "tools/host/GameHost.h"

namespace {

using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;

int CountSegments(engine::Runtime& runtime) {
    int count = 0;
    std::vector<game::TileMapManager*> found;
    for (const auto& root : runtime.activeScene().roots()) {
        found.clear();
        root->GetComponentsInChildren(found, true);
        count += static_cast<int>(found.size());
    }
    return count;
}

// Every enemy of the scene (inactive ones too), and each one's deaths as the status shows them:
// a death is a change into Die, so an enemy that dies twice in one life shows up as a mismatch.
struct EnemyWatch {
    struct Seen {
        game::EnemyManager* enemy;
        game::EnemyStatus status;
        int deathsSeen;
    };
    std::vector<Seen> seen;

    static std::vector<game::EnemyManager*> All(engine::Runtime& runtime) {
        std::vector<game::EnemyManager*> found;
        for (const auto& root : runtime.activeScene().roots()) root->GetComponentsInChildren(found, true);
        return found;
    }
    void Start(engine::Runtime& runtime) {
        for (game::EnemyManager* e : All(runtime)) seen.push_back({e, e->enemyStatus, e->deathCount()});
    }
    void Frame() {
        for (Seen& s : seen) {
            if (s.enemy->enemyStatus == game::EnemyStatus::Die && s.status != game::EnemyStatus::Die) ++s.deathsSeen;
            s.status = s.enemy->enemyStatus;
        }
    }
    int Kills() const {
        int kills = 0;
        for (const Seen& s : seen) kills += s.enemy->deathCount();
        return kills;
    }
    void ExpectEachDiedOncePerDeath() const {
        for (const Seen& s : seen)
            EXPECT_EQ(s.enemy->deathCount(), s.deathsSeen) << s.enemy->gameObject().Path() << " died twice in one life";
    }
};

// Three minutes of the endless run played by the bot, with one stretch where it lets go of the
// screen until a life is lost, as a distracted player would.
TEST(EndlessRun, ThreeMinutesOfBotPlayScoreByDistanceLoseAndRestoreLives) {
    tools::GameHost host(test::EndlessOptions(3));
    ASSERT_TRUE(host.Start());
    engine::LogCapture log;

    tools::AutoplayBot bot(host.input(), host.ui());
    bool lapse = false;
    host.SetBeforeFrame([&](tools::GameHost& h) {
        if (!lapse) {
            bot.Step();
            return;
        }
        h.input().InjectPointerUp(tools::AutoplayBot::kPanelFinger, {0, 0});
    });

    const int segmentsAtStart = CountSegments(host.runtime());
    ASSERT_GE(segmentsAtStart, 4);
    EnemyWatch enemies;
    enemies.Start(host.runtime());
    ASSERT_GE(enemies.seen.size(), 15u) << "the enemy segments are in the pool";
    constexpr int kFrames = 3 * 60 * 60;
    int livesBefore = -1, livesLost = 0, livesGained = 0, restores = 0;
    bool wasResult = false;
    double startX = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(host.Frame()) << "the run ended at frame " << frame;
        auto* level = GameLevelManager::Instance;
        ASSERT_NE(level, nullptr);
        if (frame == 0) startX = game::MainCamera::Instance->transform().position().x;
        enemies.Frame();
        if (livesBefore >= 0 && level->GetLife() < livesBefore) ++livesLost;
        if (livesBefore >= 0 && level->GetLife() > livesBefore) livesGained += level->GetLife() - livesBefore;
        livesBefore = level->GetLife();
        const bool isResult = GameManager::gameStatus == GameStatus::Result;
        if (wasResult && GameManager::gameStatus == GameStatus::Playing) ++restores;
        wasResult = isResult;
        // A minute in, the bot lets go until the player falls out of the view.
        if (frame == 60 * 60) lapse = true;
        if (lapse && livesLost > 0 && GameManager::gameStatus == GameStatus::Playing) lapse = false;
        if (frame % 600 == 599 && GameManager::gameStatus == GameStatus::Playing) {
            const double scrolled = game::MainCamera::Instance->transform().position().x - startX;
            EXPECT_EQ(level->GetPoint(), static_cast<int>(scrolled)) << "frame " << frame;
            EXPECT_EQ(CountSegments(host.runtime()), segmentsAtStart) << "segments are recycled, never made";
            EXPECT_EQ(EnemyWatch::All(host.runtime()).size(), enemies.seen.size()) << "no enemy is made during play";
        }
    }
    auto* level = GameLevelManager::Instance;
    EXPECT_GE(livesLost, 1);
    EXPECT_EQ(restores, livesLost) << "every lost life with lives left comes back";
    EXPECT_EQ(level->GetLife(), 3 - livesLost + livesGained) << "picked up or bought: " << livesGained;
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    EXPECT_GT(level->GetPoint(), 300);  // 2.5 units a second for three minutes, less the time in the wait
    EXPECT_GT(bot.presses(), 50);
    EXPECT_GE(enemies.Kills(), 1) << "the bot shoots and swings enemies down";
    enemies.ExpectEachDiedOncePerDeath();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().message);
}

// Play without skill loses: always holding, or a fixed rhythm of 1.0 s held and 0.5 s let go,
// the run ends within two minutes. The spikes along the top of the view see to that.
TEST(EndlessRun, PlayWithoutSkillEndsTheRunWithinTwoMinutes) {
    for (const auto style : {tools::BotTuning::Style::Hold, tools::BotTuning::Style::Rhythm}) {
        SCOPED_TRACE(style == tools::BotTuning::Style::Hold ? "hold" : "rhythm");
        tools::GameHost host(test::EndlessOptions(1));
        ASSERT_TRUE(host.Start());
        tools::BotTuning tuning;
        tuning.style = style;
        tools::AutoplayBot player(host.input(), host.ui(), tuning);
        host.SetBeforeFrame([&](tools::GameHost&) { player.Step(); });
        int frame = 0;
        for (; frame < 2 * 60 * 60; ++frame) {
            ASSERT_TRUE(host.Frame());
            if (GameManager::gameStatus == GameStatus::Result && GameLevelManager::Instance->GetLife() <= 0) break;
        }
        EXPECT_LT(frame, 2 * 60 * 60) << "still playing after two minutes, with "
                                      << GameLevelManager::Instance->GetLife() << " lives";
    }
}

}  // namespace
