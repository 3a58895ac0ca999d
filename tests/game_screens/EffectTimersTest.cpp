/*
 * Checks the badges that show how long the player's timed effects still run. The fixture builds a
 * level around the shipped status bar and puts it into play; the tests then start effects through
 * the player, run frames and read the badges' visibility, position, text and fill. The rounding of
 * the text is tested on its own, without a scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreensFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameLevelManager.h"
#include "game/player/PlayerProperty.h"
#include "game/screens/StatusEffectTimers.h"

using game::Effect;
using game::StatusEffectTimers;

namespace {

// The shipped status bar over a player with its five effects.
std::string Objects() {
    // Builds two comma-separated lists in step: the manager's references and the objects they
    // point to. For Hp the key _effectItemsHp refers to Player/Effects/Hp, so the names in both
    // lists have to agree. The comma is added only once a list has an entry.
    std::string effects, refs;
    for (const char* e : {"Hp", "Life", "Magnet", "Power", "Shield"}) {
        refs += std::string(refs.empty() ? "" : ", ") + R"("_effectItems)" + e + R"(": {"ref": "Player/Effects/)" + e +
                R"(", "component": "EffectItems)" + e + R"("})";
        effects += std::string(effects.empty() ? "" : ", ") + R"({"name": ")" + e +
                   R"(", "active": false, "components": [{"type": "EffectItems)" + e + R"(", "_timeEffect": 1}]})";
    }
    return std::string(test::kManagers) + R"(,
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5}]},
      {"name": "Player", "components": [{"type": "PlayerProperty", "_hp": 100,
         "_playerEffectManager": {"ref": "Player/Effects", "component": "PlayerEffectManager"}}],
       "children": [{"name": "Effects", "components": [{"type": "PlayerEffectManager", )" + refs + R"(}],
                     "children": [)" + effects + R"(]}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "DisplayLevelManager", "_listDisplayGame": [{"ref": "Canvas/StatusBar"}]}],
       "children": [{"prefab": "prefabs/screens/status_bar.json", "name": "StatusBar"}]})";
}

class EffectTimersTest : public test::ScreensTest {
protected:
    void SetUp() override {
        Load(Objects());
        // The first frame lets the loaded objects start before play is switched on, and the second
        // lets the bar take up the new state.
        rt.Frames(1);
        game::GameLevelManager::Instance->EventONPlayingGame();
        rt.Frames(1);
    }
    game::PlayerProperty& player() { return *game::PlayerProperty::Instance; }
    float X(const std::string& badge) {
        return Find("Canvas/StatusBar/Effects/" + badge)->GetComponent<engine::RectTransform>()->anchoredPosition().x;
    }
    std::string Badge(const std::string& e) { return "Canvas/StatusBar/Effects/" + e; }
};

TEST_F(EffectTimersTest, OnlyRunningPowerUpsShowAndTheyLineUpFromTheLeft) {
    for (const char* e : {"Magnet", "Power", "Shield"}) EXPECT_FALSE(Shown(Badge(e))) << e;
    // Shield is started before Magnet on purpose: the positions below show that the order on the
    // bar does not follow the order of starting.
    player().EffectItems(Effect::Shield, 3.0f);
    player().EffectItems(Effect::Magnet, 8.0f);
    player().EffectItems(Effect::Hp, 10);  // not a timed power-up: no badge
    rt.Frames(1);
    EXPECT_TRUE(Shown(Badge("Magnet")));
    EXPECT_FALSE(Shown(Badge("Power")));
    EXPECT_TRUE(Shown(Badge("Shield")));
    EXPECT_EQ(X("Magnet"), 0.0f);
    // Shield stands one step of 210 after Magnet, so the hidden Power leaves no gap between them.
    EXPECT_EQ(X("Shield"), 210.0f);
    // One frame has already passed, leaving about 7.98 s, which rounds up to 8.
    EXPECT_EQ(TextOf(Badge("Magnet") + "/Time"), "8 s");
    EXPECT_EQ(TextOf(Badge("Shield") + "/Time"), "3 s");
}

TEST_F(EffectTimersTest, TheTimeCountsDownAndTheBadgeGoesWhenTheEffectEnds) {
    player().EffectItems(Effect::Power, 2.0f);
    rt.Frames(90);  // 1.5 s
    EXPECT_EQ(TextOf(Badge("Power") + "/Time"), "1 s");
    // Half a second of two is left, hence 0.25. The tolerance of 0.02 is worth 0.04 s, a little
    // over two frames.
    EXPECT_NEAR(ImageOf(Badge("Power") + "/Fill")->fillAmount(), 0.25f, 0.02f);
    EXPECT_EQ(X("Power"), 0.0f);
    // That makes 130 frames, about 2.17 s, which is past the end of the effect.
    rt.Frames(40);
    EXPECT_FALSE(Shown(Badge("Power")));
}

TEST(EffectTimerText, RoundsUpToWholeSeconds) {
    // Negative time reads as zero, and 0.01 already shows a full second. The row with 1.00001
    // allows for float error: a hair over a whole second must not show the next one.
    const std::pair<float, const char*> rows[] = {{0.0f, "0 s"}, {-1.0f, "0 s"}, {0.01f, "1 s"}, {1.0f, "1 s"},
                                                  {1.00001f, "1 s"}, {1.5f, "2 s"}, {10.0f, "10 s"}};
    for (const auto& [left, shown] : rows) EXPECT_EQ(StatusEffectTimers::TimeText(left), shown) << left;
}

}  // namespace
