#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EndlessOptions.h"
#include "engine/core/Reflection.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"
#include "game/pickups/ItemsBase.h"
#include "game/world/TileMapManager.h"
#include "tools/autoplay/AutoplayBot.h"
#include "tools/autoplay/ReportCollector.h"
#include "tools/host/GameHost.h"

namespace {

using game::GameManager;
using game::GameStatus;

struct Segment {
    game::TileMapManager* map;
    std::vector<game::ItemsBase*> items;
    std::vector<engine::Vector3> homes;  // relative to the parent, as placed
};

std::vector<Segment> Segments(engine::Runtime& runtime) {
    std::vector<Segment> out;
    std::vector<game::TileMapManager*> maps;
    for (const auto& root : runtime.activeScene().roots()) {
        maps.clear();
        root->GetComponentsInChildren(maps, true);
        for (auto* map : maps) {
            Segment s{map, {}, {}};
            map->gameObject().GetComponentsInChildren(s.items, true);
            for (auto* item : s.items) s.homes.push_back(item->transform().localPosition());
            out.push_back(std::move(s));
        }
    }
    return out;
}

tools::HostOptions Options(std::uint64_t seed = 5) { return test::EndlessOptions(seed); }

TEST(EndlessPickups, EveryKindOfPickupLiesSomewhereOnTheWay) {
    tools::GameHost host(Options());
    ASSERT_TRUE(host.Start());
    host.Frame();
    std::set<std::string> kinds;
    for (const Segment& s : Segments(host.runtime()))
        for (auto* item : s.items) kinds.insert(item->Type()->name);
    EXPECT_EQ(kinds, (std::set<std::string>{"ItemsBullet", "ItemsGold", "ItemsHP", "ItemsLife", "ItemsMagnet",
                                           "ItemsPower", "ItemsShield"}));
}

// The bot plays three minutes; every time a segment comes round again, all it holds is back on
// show where the segment first placed it, even what was collected or pulled by the magnet.
TEST(EndlessPickups, ARecycledSegmentBringsBackWhatWasCollected) {
    tools::GameHost host(Options());
    ASSERT_TRUE(host.Start());
    host.Frame();
    tools::AutoplayBot bot(host.input(), host.ui());
    host.SetBeforeFrame([&](tools::GameHost&) { bot.Step(); });
    std::vector<Segment> segments = Segments(host.runtime());
    std::map<game::TileMapManager*, bool> wasShown, hadCollected;
    int comebacks = 0;
    for (int frame = 0; frame < 3 * 60 * 60; ++frame) {
        ASSERT_TRUE(host.Frame());
        for (const Segment& s : segments) {
            const bool shown = s.map->gameObject().activeInHierarchy();
            if (shown && !wasShown[s.map] && hadCollected[s.map]) {
                ++comebacks;
                for (size_t i = 0; i < s.items.size(); ++i) {
                    EXPECT_TRUE(s.items[i]->IsOnShow()) << s.items[i]->gameObject().Path();
                    EXPECT_EQ(s.items[i]->transform().localPosition().x, s.homes[i].x);
                    EXPECT_EQ(s.items[i]->transform().localPosition().y, s.homes[i].y);
                }
                hadCollected[s.map] = false;
            }
            wasShown[s.map] = shown;
            for (auto* item : s.items)
                if (shown && !item->IsOnShow()) hadCollected[s.map] = true;
        }
    }
    EXPECT_GE(comebacks, 1);
}

// Hurt and with gold, the bot goes to the shop from a roof and buys health; the report counts the
// coins, the pickups, the effects and the purchase.
TEST(EndlessPickups, TheBotBuysHealthWhenHurtAndTheReportTalliesTheRun) {
    // A run in which no enemy takes the hurt player's life before it reaches a roof to shop from.
    tools::GameHost host(Options(1));
    ASSERT_TRUE(host.Start());
    tools::AutoplayBot bot(host.input(), host.ui());
    tools::ReportCollector collector;
    host.Frame();
    GameManager::Instance->PlussGold(100);  // saved from earlier runs
    host.SetBeforeFrame([&](tools::GameHost&) {
        collector.Observe();
        bot.Step();
    });
    bool hurt = false;
    int healthAfterHurt = 0;  // the most seen since: later hits may take the purchase away again
    for (int frame = 0; frame < 90 * 60; ++frame) {
        ASSERT_TRUE(host.Frame());
        if (hurt) healthAfterHurt = std::max(healthAfterHurt, game::PlayerProperty::Instance->GetHPCurrent());
        if (!hurt && frame > 40 * 60 && GameManager::gameStatus == GameStatus::Playing) {
            game::PlayerProperty::Instance->TakeDamage(70);
            hurt = true;
        }
    }
    const tools::RunReport report = collector.Finish(host.framesRun());
    ASSERT_TRUE(report.goldCollected);
    EXPECT_GT(*report.goldCollected, 0);
    EXPECT_EQ(*report.goldCollected, report.pickups.at("coin")) << "every coin is worth one";
    EXPECT_EQ(report.itemsBought.count("hp"), 1u);
    EXPECT_EQ(report.itemsBought.size(), 1u) << "health is all it needed";
    EXPECT_GE(report.effectsUsed.at("hp"), 1);
    EXPECT_GT(healthAfterHurt, 30);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing) << "and it closed the shop again";
}

}  // namespace
