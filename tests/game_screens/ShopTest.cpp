/*
 * Tests the shop by pressing its real buttons in a scene built from the shipped prefabs. Each test
 * starts with a playing level, sets the gold to an exact amount, opens the shop and checks gold,
 * lives, bullets, effects and labels after the presses. Purchases and the gold label are checked
 * straight after a press, while the look of the goods is checked after a further frame. Game
 * status and gold live in the shared GameManager, so the fixture sets them up afresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreensFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerEffectManager.h"
#include "game/player/EffectItemsBase.h"
#include "game/player/PlayerProperty.h"

using game::Effect;
using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;

namespace {

// A level with the shipped shop and in-play buttons, a player with its effects, and an ad manager.
// Prices (from the template): health 30 (+40), life 80, bullet 5, power 40 (6 s), shield 40 (10 s),
// magnet 30 (10 s); the video pays 50.
std::string ShopObjects() {
    std::string effects, refs;
    for (const char* e : {"Hp", "Life", "Magnet", "Power", "Shield"}) {
        // Builds two matching lists, the references held by PlayerEffectManager and the child
        // objects they point to. For "Hp" this adds "_effectItemsHp": {"ref": "Player/Effects/Hp",
        // "component": "EffectItemsHp"}, with a comma in front from the second entry on.
        refs += std::string(refs.empty() ? "" : ", ") + R"("_effectItems)" + e + R"(": {"ref": "Player/Effects/)" + e +
                R"(", "component": "EffectItems)" + e + R"("})";
        // The effects begin inactive and with a time of 1, so the 10 that a test later reads for
        // the magnet must come from the purchase.
        effects += std::string(effects.empty() ? "" : ", ") + R"({"name": ")" + e +
                   R"(", "active": false, "components": [{"type": "EffectItems)" + e + R"(", "_timeEffect": 1}]})";
    }
    return std::string(test::kManagers) + R"(,
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      {"name": "Ads", "components": [{"type": "AdmobManager"}]},
      {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5}]},
      {"name": "Player", "components": [{"type": "PlayerProperty", "_hp": 120,
         "_playerEffectManager": {"ref": "Player/Effects", "component": "PlayerEffectManager"}}],
       "children": [{"name": "Effects", "components": [{"type": "PlayerEffectManager", )" + refs + R"(}],
                     "children": [)" + effects + R"(]}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "DisplayLevelManager", "_listDisplayGame": [{"ref": "Canvas/ButtonPlay"}, {"ref": "Canvas/Shop"}]}],
       "children": [
        {"prefab": "prefabs/screens/button_play.json", "name": "ButtonPlay"},
        {"prefab": "prefabs/screens/shop.json", "name": "Shop"}
      ]})";
}

// These are the object names under Canvas/Shop/Panel, and their order must match the prices array
// in the label test.
constexpr const char* kGoods[] = {"Hp", "Life", "Bullet", "Power", "Shield", "Magnet"};

class ShopTest : public test::ScreensTest {
protected:
    void SetUp() override {
        Load(ShopObjects());
        rt.Frames(1);
        level = GameLevelManager::Instance;
        ASSERT_NE(level, nullptr);
        level->EventONPlayingGame();
    }
    // Takes away whatever gold is held before adding the wanted amount, so the total is exact.
    // Press requires the button to be visible, so the shop must be closed when this is called.
    void Open(int gold) {
        GameManager::Instance->LossGold(GameManager::Instance->GetGold());
        GameManager::Instance->PlussGold(gold);
        Press("Canvas/ButtonPlay/ShopSlot/Shop");
        rt.Frames(1);
    }
    int gold() const { return GameManager::Instance->GetGold(); }
    game::PlayerProperty& player() { return *game::PlayerProperty::Instance; }
    bool running(Effect e) { return player().playerEffectManager()->EffectOf(e)->IsRunning(); }
    // Reads what the player sees, not the shop's rules: a good on sale has a fully opaque picture.
    // After a purchase, run a frame before asking.
    bool Buyable(const std::string& good) {
        return ImageOf("Canvas/Shop/Panel/" + good + "/Picture")->color().a == 1.0f;
    }

    GameLevelManager* level = nullptr;
};

TEST_F(ShopTest, TheShopButtonPausesTheLevelAndShowsTheShopAlone) {
    Open(0);
    EXPECT_TRUE(Shown("Canvas/Shop"));
    EXPECT_FALSE(Shown("Canvas/ButtonPlay"));
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Pause);
    // Time stands still while the shop is open, and closing it must restore both the status and
    // the time scale.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Press("Canvas/Shop/Panel/Close");
    EXPECT_FALSE(Shown("Canvas/Shop"));
    EXPECT_TRUE(Shown("Canvas/ButtonPlay"));
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(ShopTest, PricesAndGoldAreWrittenOnTheLabels) {
    Open(123);
    EXPECT_EQ(TextOf("Canvas/Shop/Panel/Gold/Amount"), "123");
    const char* prices[] = {"30", "80", "5", "40", "40", "30"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TextOf(std::string("Canvas/Shop/Panel/") + kGoods[i] + "/Price/Amount"), prices[i]);
    Press("Canvas/Shop/Panel/Bullet");
    // 123 minus the bullet's 5. No frame runs in between, so the press itself has to update the
    // label.
    EXPECT_EQ(TextOf("Canvas/Shop/Panel/Gold/Amount"), "118") << "the label follows the gold";
}

TEST_F(ShopTest, GoldExactlyAtThePriceBuysAndLeavesNothing) {
    // 120 health drops to 70, and the 40 bought brings it to 110. That is still below full, so it
    // is the lack of gold that blocks the second press.
    player().TakeDamage(50);
    Open(30);
    EXPECT_TRUE(Buyable("Hp"));
    Press("Canvas/Shop/Panel/Hp");
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(player().GetHPCurrent(), 110);
    EXPECT_TRUE(running(Effect::Hp));
    rt.Frames(1);
    EXPECT_FALSE(Buyable("Hp"));
    Press("Canvas/Shop/Panel/Hp");
    EXPECT_EQ(gold(), 0) << "a refused press spends nothing";
}

TEST_F(ShopTest, FullHealthCannotBeBoughtWhateverTheGold) {
    Open(1000);
    EXPECT_FALSE(Buyable("Hp"));
    Press("Canvas/Shop/Panel/Hp");
    EXPECT_EQ(gold(), 1000);
    EXPECT_FALSE(running(Effect::Hp));
}

// The player starts with three lives, so one can be bought for 80, leaving 920 gold. With four
// lives the next is refused although the gold would cover it.
TEST_F(ShopTest, ALifeSellsUpToThreeLivesLeft) {
    Open(1000);
    EXPECT_TRUE(Buyable("Life"));
    Press("Canvas/Shop/Panel/Life");
    EXPECT_EQ(level->GetLife(), 4);
    EXPECT_EQ(gold(), 920);
    rt.Frames(1);
    EXPECT_FALSE(Buyable("Life"));
    Press("Canvas/Shop/Panel/Life");
    EXPECT_EQ(level->GetLife(), 4);
    EXPECT_EQ(gold(), 920);
}

TEST_F(ShopTest, BulletsAndTimedEffectsSellForTheirPrice) {
    Open(115);
    Press("Canvas/Shop/Panel/Bullet");
    EXPECT_EQ(level->GetBullet(), 6) << "exactly one bullet";
    Press("Canvas/Shop/Panel/Power");
    Press("Canvas/Shop/Panel/Magnet");
    // 115 minus 5, 40 and 30 leaves 40: enough for the shield but not for a life at 80. The shield
    // then takes the gold to exactly 0.
    EXPECT_EQ(gold(), 40);
    EXPECT_TRUE(running(Effect::Power));
    EXPECT_TRUE(running(Effect::Magnet));
    EXPECT_TRUE(player().isUndyingNow());
    EXPECT_FLOAT_EQ(player().playerEffectManager()->EffectOf(Effect::Magnet)->TimeLeft(), 10.0f);
    rt.Frames(1);
    EXPECT_TRUE(Buyable("Shield"));
    EXPECT_FALSE(Buyable("Life"));
    Press("Canvas/Shop/Panel/Shield");
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(running(Effect::Shield));
    rt.Frames(1);
    for (const char* good : kGoods) EXPECT_FALSE(Buyable(good)) << good;
    Press("Canvas/Shop/Panel/Bullet");
    EXPECT_EQ(level->GetBullet(), 6) << "no gold, no bullet";
    EXPECT_EQ(gold(), 0);
    // Bought while paused, the effects start counting only when the shop closes.
    rt.Frames(60);
    EXPECT_FLOAT_EQ(player().playerEffectManager()->EffectOf(Effect::Magnet)->TimeLeft(), 10.0f);
}

TEST_F(ShopTest, EachVideoPressWaitsForTheNextRewardAndPaysOnce) {
    Open(0);
    // No video is shown in this test. Each press queues its own pay-out, and invoking the event by
    // hand stands for a completed video, so two presses pay 2 x 50 = 100.
    Press("Canvas/Shop/Panel/Video");
    Press("Canvas/Shop/Panel/Video");
    auto& rewards = game::AdmobManager::Instance->rewardBasedVideoRewarded;
    EXPECT_EQ(rewards.Count(), 2u);
    rewards.Invoke();
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GoldData", -1), 100) << "a reward is saved when it is paid";
    EXPECT_EQ(TextOf("Canvas/Shop/Panel/Gold/Amount"), "100");
}

TEST_F(ShopTest, TheShopStaysShutWhileALifeIsBeingLost) {
    // Sets the status directly and calls the level's method instead of pressing the button, so it
    // is the method's own check that is tested. The status must also stay Result and not turn into
    // Pause.
    GameManager::gameStatus = GameStatus::Result;
    level->EventONShopGame();
    EXPECT_FALSE(Shown("Canvas/Shop"));
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
}

}  // namespace
