/*
 * Checks what pickups give the player, when they can be taken and how a reset brings them back.
 * The helpers splice scene JSON together as text, BuildWith adds the player's effects and a
 * GameManager, and the tests then run fixed steps of 0.02 s and read gold, health, layers and the
 * journal. Commas matter in the splicing: Notes ends with one, Pickup does not, and the text given
 * to BuildWith must. Most pickups lie at (2, 1), where the player stands, so they are touched
 * without any movement.
 */
#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/pickups/ItemsBase.h"
#include "game/pickups/ItemsRotation.h"
#include "game/player/EffectItemsBase.h"
#include "game/player/PlayerEffectManager.h"
#include "game_player/PlayerFixture.h"

using game::Effect;
using game::GameStatus;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace {

// A pickup of `type` on the layer "Items", a trigger of radius 0.3 with its art on a child, its
// bound event noted as "eat:<name>".
std::string Pickup(const std::string& name, const std::string& type, const std::string& fields, float x, float y,
                   const std::string& event = "_eventEatItems", const std::string& parent = "") {
    // The fields text goes in right after the type, so it is either empty or starts with a comma,
    // as in ', "_gold": 5'. The event is bound by path to a Recorder called name under Notes, so
    // the same name must also be passed to Notes. The event's key differs by type: coins use
    // "_eventEatCoint". Inside a parent object the position is local to that parent.
    return R"({"name": ")" + name + R"(", "layer": "Items", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "components": [{"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true},
             {"type": ")" + type + R"(")" + fields + R"(, ")" + event + R"(": [{"target": ")" + parent + "Notes/" + name +
           R"(", "component": "Recorder", "method": "Note"}]}],
           "children": [{"name": "Art", "components": [{"type": "SpriteRenderer"}]}]})";
}

// Makes one Recorder child per name, labelled "eat:<name>", which is the entry the tests look for
// in the journal. The comma at the end lets a pickup follow directly.
std::string Notes(std::initializer_list<const char*> names) {
    std::string s = R"({"name": "Notes", "children": [)";
    bool first = true;
    for (const char* n : names) {
        s += std::string(first ? "" : ",") + R"({"name": ")" + n + R"(", "components": [{"type": "Recorder", "label": "eat:)" + n + R"("}]})";
        first = false;
    }
    return s + "]},";
}

// The player with its effects (health and life 1 s) and a progress store, and the given pickups.
class ItemsTest : public test::PlayerTest {
protected:
    void BuildWith(const std::string& objects) {
        test::PlayerSetup setup;
        setup.playerFields =
            R"(, "_playerEffectManager": {"ref": "Player/Body/Effects", "component": "PlayerEffectManager"})";
        std::string refs, children;
        // One word yields three strings that must agree: "Hp" gives the field "_effectItemsHp",
        // the path "Player/Body/Effects/Hp" and the component "EffectItemsHp". The effect objects
        // start inactive, so an effect found running was started by the test.
        for (const char* e : {"Hp", "Life", "Magnet", "Power", "Shield"}) {
            refs += std::string(refs.empty() ? "" : ", ") + R"("_effectItems)" + e +
                    R"(": {"ref": "Player/Body/Effects/)" + e + R"(", "component": "EffectItems)" + e + R"("})";
            children += std::string(children.empty() ? "" : ", ") + R"({"name": ")" + e +
                        R"(", "active": false, "components": [{"type": "EffectItems)" + e + R"(", "_timeEffect": 1}]})";
        }
        setup.bodyChildren = R"(, {"name": "Effects", "components": [{"type": "PlayerEffectManager", )" + refs +
                             R"(}], "children": [)" + children + "]}";
        setup.extraObjects = R"({"name": "Managers", "components": [{"type": "GameManager"}]},)" + objects;
        Build(setup);
    }

    // The name may be a path such as "Segment/Coin". Both the object and its ItemsBase must exist,
    // because the results are dereferenced without a check.
    game::ItemsBase& item(const std::string& name) { return *Find(name)->GetComponent<game::ItemsBase>(); }
    bool running(Effect e) { return player().playerEffectManager()->EffectOf(e)->IsRunning(); }
    int gold() { return game::GameManager::Instance->GetGold(); }
};

// --- collection ----------------------------------------------------------------------------------

TEST_F(ItemsTest, ACoinPaysItsGoldOnceHoweverLongThePlayerStaysOnIt) {
    BuildWith(Notes({"Coin"}) + Pickup("Coin", "ItemsGold", R"(, "_gold": 5)", 2, 1, "_eventEatCoint") + ",");
    Play();
    std::vector<int> heard;
    // Added before any step runs, so the listener hears 0 before the coin and 5 after it. A second
    // payment during the 30 steps (0.6 s) of contact would show up as a third entry.
    level().AddEventUpdateGold([&](int g) { heard.push_back(g); });
    rt->FixedFrames(30);
    EXPECT_EQ(gold(), 5);
    EXPECT_EQ(heard, (std::vector<int>{0, 5}));
    EXPECT_EQ(Recorder::Take(), (Journal{"eat:Coin"}));
    EXPECT_FALSE(item("Coin").IsOnShow());
    EXPECT_FALSE(Find("Coin/Art")->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(Find("Coin")->activeSelf()) << "hidden, not switched off";
}

// One row of the table below: the pickup to build, the damage to deal first and the state expected
// afterwards. The numbers are totals, not gains, so 4 lives means the starting 3 plus 1.
struct Gain {
    const char* name;
    const char* type;
    const char* fields;
    int damageFirst;   // health taken before the pickup
    int hp, lives, bullets;
    Effect effect;     // the effect component that runs
    bool invulnerable;
};

class ItemsGainTest : public ItemsTest, public ::testing::WithParamInterface<Gain> {};

TEST_P(ItemsGainTest, GivesItsGainThroughTheLevelOrTheEffects) {
    const Gain& g = GetParam();
    BuildWith(Notes({g.name}) + Pickup(g.name, g.type, g.fields, 2, 1) + ",");
    Play();
    if (g.damageFirst) player().TakeDamage(g.damageFirst);
    // Drops anything noted during the set-up, so the journal holds just what the pickup causes.
    Recorder::Journal().clear();
    // Three steps are 0.06 s, far less than the 1 s given to the effects in BuildWith, so the
    // effect is still running when it is checked.
    rt->FixedFrames(3);
    EXPECT_EQ(Recorder::Take(), (Journal{std::string("eat:") + g.name}));
    EXPECT_EQ(player().GetHPCurrent(), g.hp);
    EXPECT_EQ(level().GetLife(), g.lives);
    EXPECT_EQ(level().GetBullet(), g.bullets);
    EXPECT_TRUE(running(g.effect));
    // Invulnerability is seen through the body's layer: a protected player is moved to the
    // IgnorePlayer layer.
    EXPECT_EQ(bodyObject().layer(), g.invulnerable ? LayerIgnorePlayer() : LayerPlayer());
}

// Hp shows the plain sum, 100 - 50 + 30 = 80, and HpAtFull the cap, where 100 + 30 stays 100. The
// Bullet row loses 1 health first and expects 100 again with the Hp effect running, so that pickup
// is expected to heal as well as to raise 1 bullet to 4. The names become part of the test names,
// so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemsGainTest,
    ::testing::Values(
        Gain{"Hp", "ItemsHP", R"(, "_hPPluss": 30)", 50, 80, 3, 1, Effect::Hp, false},
        Gain{"HpAtFull", "ItemsHP", R"(, "_hPPluss": 30)", 0, 100, 3, 1, Effect::Hp, false},
        Gain{"Life", "ItemsLife", "", 0, 100, 4, 1, Effect::Life, false},
        Gain{"Bullet", "ItemsBullet", R"(, "_bulletPluss": 3)", 1, 100, 3, 4, Effect::Hp, false},
        Gain{"Magnet", "ItemsMagnet", R"(, "_timeEffect": 2.5)", 0, 100, 3, 1, Effect::Magnet, false},
        Gain{"Power", "ItemsPower", R"(, "_timeEffect": 4)", 0, 100, 3, 1, Effect::Power, true},
        Gain{"Shield", "ItemsShield", R"(, "_timeEffect": 3)", 0, 100, 3, 1, Effect::Shield, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ItemsTest, APowerOfFourSecondsKeepsThePlayerSafeForFourSeconds) {
    BuildWith(Notes({"Power"}) + Pickup("Power", "ItemsPower", R"(, "_timeEffect": 4)", 2, 1) + ",");
    Play();
    rt->FixedFrames(2);
    EXPECT_EQ(bodyObject().layer(), LayerIgnorePlayer());
    // Four seconds are 200 steps. This brings the total to 199, just short of the end; the 4 steps
    // after it bring it to 203, which leaves room for the step on which the pickup was touched.
    rt->FixedFrames(197);
    EXPECT_EQ(bodyObject().layer(), LayerIgnorePlayer());
    rt->FixedFrames(4);
    EXPECT_EQ(bodyObject().layer(), LayerPlayer());
}

TEST_F(ItemsTest, APickupTouchedOutsidePlayIsTakenOnTheFirstStepOfPlay) {
    BuildWith(Notes({"Coin"}) + Pickup("Coin", "ItemsGold", R"(, "_gold": 2)", 2, 1, "_eventEatCoint") + ",");
    // The player overlaps the coin for 15 steps in three statuses that are not play. The coin must
    // therefore react to a contact that already exists when play begins, not just to one that
    // starts then.
    for (GameStatus s : {GameStatus::MenuLevel, GameStatus::Pause, GameStatus::Result}) {
        SetStatus(s);
        rt->FixedFrames(5);
    }
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(item("Coin").IsOnShow());
    SetStatus(GameStatus::Playing);
    rt->FixedFrames(1);
    EXPECT_EQ(gold(), 2);
}

TEST_F(ItemsTest, OnlyThePlayerCollectsAndAnInvulnerableOneStillDoes) {
    // The two coins are worth 1 and 10, so the total tells which was taken. The crow has no
    // gravity and so stays on the near coin, while the far one waits for the player.
    BuildWith(Notes({"Coin", "Far"}) +
              Pickup("Coin", "ItemsGold", R"(, "_gold": 1)", 6, 1, "_eventEatCoint") + "," +
              Pickup("Far", "ItemsGold", R"(, "_gold": 10)", -4, 1, "_eventEatCoint") + "," +
              R"({"name": "Crow", "layer": "Enemy", "position": [6, 1], "components": [
                   {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.3}]},)");
    Play();
    rt->FixedFrames(10);
    EXPECT_EQ(gold(), 0) << "a body on another layer is not the player";
    // Five seconds outlast the three steps below, so the player is still invulnerable when it
    // reaches the far coin.
    player().StartUndying(5.0f);
    PlaceBody({-4.0f, 1.0f});
    rt->FixedFrames(3);
    EXPECT_EQ(gold(), 10);
    EXPECT_EQ(Recorder::Take(), (Journal{"eat:Far"}));
}

TEST_F(ItemsTest, AResetBringsACollectedPickupBackHomeInItsSegment) {
    BuildWith(Notes({"Coin"}) + R"({"name": "Segment", "position": [10, 0], "children": [)" +
              Pickup("Coin", "ItemsGold", R"(, "_gold": 1)", -8, 1, "_eventEatCoint") + "]},");
    Play();
    rt->FixedFrames(3);
    ASSERT_EQ(gold(), 1);
    // The magnet had dragged it; then the segment is recycled further on.
    Find("Segment/Coin")->transform().SetPosition({2.5f, 1.5f, 0.0f});
    // The coin moves along with its parent, from 2.5 to 32.5, so it is off its home when the reset
    // comes.
    Find("Segment")->transform().SetPosition({40.0f, 0.0f, 0.0f});
    item("Segment/Coin").ResetObject();
    EXPECT_TRUE(item("Segment/Coin").IsOnShow());
    EXPECT_TRUE(Find("Segment/Coin/Art")->GetComponent<engine::SpriteRenderer>()->enabled());
    // Home is kept relative to the segment: 40 - 8 = 32. A home kept in world coordinates would
    // send the coin back to 2, far behind its segment.
    EXPECT_FLOAT_EQ(Find("Segment/Coin")->transform().position().x, 32.0f);
    EXPECT_FLOAT_EQ(Find("Segment/Coin")->transform().position().y, 1.0f);
    // Back where the player is: collected again.
    Find("Segment")->transform().SetPosition({10.0f, 0.0f, 0.0f});
    rt->FixedFrames(3);
    EXPECT_EQ(gold(), 2);
}

TEST_F(ItemsTest, AResetBeforeThePickupsFirstFrameKeepsItsHome) {
    BuildWith(Notes({"Coin"}) + R"({"name": "Segment", "active": false, "position": [10, 0], "children": [)" +
              Pickup("Coin", "ItemsGold", R"(, "_gold": 1)", -3, 2, "_eventEatCoint") + "]},");
    // As a segment does when it is made: switched on, its pickups reset at once.
    Find("Segment")->SetActive(true);
    // No step has run since the segment was switched on, so a home recorded on the first frame
    // would still be unset here. The expected place is 10 - 3 = 7 across and 2 up.
    item("Segment/Coin").ResetObject();
    EXPECT_FLOAT_EQ(Find("Segment/Coin")->transform().position().x, 7.0f);
    EXPECT_FLOAT_EQ(Find("Segment/Coin")->transform().position().y, 2.0f);
}

TEST_F(ItemsTest, ObjectEffectCopiesTheTemplateWhereThePickupIs) {
    // Written before the scene is built, so the file is there when the prefab is loaded below.
    assets.Write("prefabs/burst.json", R"({"root": {"name": "Burst"}})");
    BuildWith(Notes({"Coin"}) + Pickup("Coin", "ItemsGold", R"(, "_gold": 1)", 5, -2, "_eventEatCoint") + ",");
    std::string error;
    auto* prefab = (*rt)->assets().Load<engine::Prefab>("prefabs/burst.json", error);
    ASSERT_NE(prefab, nullptr);
    item("Coin").ObjectEffect(prefab);
    // A null template must be accepted without harm, as for a pickup that has no effect to show.
    item("Coin").ObjectEffect(nullptr);
    engine::GameObject* burst = test::FindAnywhere(**rt, "Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(burst->transform().position().y, -2.0f);
    // The copy is a root object, so it does not move or get switched off with the pickup that made
    // it.
    EXPECT_EQ(burst->transform().parent(), nullptr);
}

// --- gold is the progress store's --------------------------------------------------------------------

TEST_F(ItemsTest, GoldFromCoinsIsSavedWithTheProgress) {
    BuildWith(Notes({"Coin"}) + Pickup("Coin", "ItemsGold", R"(, "_gold": 7)", 2, 1, "_eventEatCoint") + ",");
    Play();
    rt->FixedFrames(3);
    (*rt)->SendApplicationPause(true);
    // The default of 0 differs from the 7 expected, so a missing key fails the test. The save is
    // read after the application pause, which is what makes the progress be written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GoldData", 0), 7);
}

// --- the spin ------------------------------------------------------------------------------------------

TEST_F(ItemsTest, TheSpinTurnsAQuarterASecondOfPlayAndStandsStillInAPause) {
    BuildWith(R"({"name": "Spinner", "components": [{"type": "ItemsRotation", "speedRotation": 90}]},)");
    Play();
    rt->FixedFrames(50);
    // 90 degrees a second over 50 steps of 0.02 s is 90 degrees; the tolerance absorbs the
    // rounding of many small float additions.
    EXPECT_NEAR(Find("Spinner")->transform().localRotation(), 90.0f, 1e-3f);
    SetStatus(GameStatus::Pause);
    rt->FixedFrames(50);
    EXPECT_NEAR(Find("Spinner")->transform().localRotation(), 90.0f, 1e-3f);
    Find("Spinner")->GetComponent<game::ItemsRotation>()->ResetObject();
    // Compared exactly, since a reset sets the angle back to zero instead of turning it back step
    // by step.
    EXPECT_EQ(Find("Spinner")->transform().localRotation(), 0.0f);
}

}  // namespace
