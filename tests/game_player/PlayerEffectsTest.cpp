/*
 * Runs the five timed effects through the player's EffectItems call and checks their length, their
 * events and what they do to the player and the world. BuildEffects assembles JSON text for the
 * effect objects, their manager and one recorder per event, and passes it to the shared fixture.
 * As an effect starts, stays or ends, its event writes a labelled note into the common journal,
 * which the tests read back in order. Clocks advance by physics steps, and only while the game is
 * playing, so most tests call Play first.
 */
#include <algorithm>
#include <string>

#include "game/core/Enum.h"
#include "game/player/EffectItemsBase.h"
#include "game/player/PlayerEffectManager.h"
#include "game_player/PlayerFixture.h"

using game::Effect;
using game::GameStatus;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace {

// These names are pasted into object names, component types, the manager's field names and the
// journal labels, so they must match the types' spelling exactly.
const char* const kEffects[] = {"Hp", "Life", "Magnet", "Power", "Shield"};

// Makes an event list with a single call. Wire("Hp", "Start") targets the object "Fx/HpStart",
// which Recorders must have created under the same name.
std::string Wire(const std::string& name, const char* part) {
    return R"([{"target": "Fx/)" + name + part + R"(", "component": "Recorder", "method": "Note"}])";
}

// One effect object under the player's body, off until started, its three events noted as
// "start:<name>", "stay:<name>" and "end:<name>".
std::string EffectObject(const std::string& name, const std::string& fields, const std::string& layer = "Default",
                         const std::string& collider = "") {
    return R"({"name": ")" + name + R"(", "active": false, "layer": ")" + layer + R"(", "components": [)" +
           (collider.empty() ? "" : collider + ",") + R"({"type": "EffectItems)" + name + R"(")" + fields +
           R"(, "_eventStartEffect": )" + Wire(name, "Start") + R"(, "_eventStayEffect": )" + Wire(name, "Stay") +
           R"(, "_eventEndEffect": )" + Wire(name, "End") + "}]}";
}

// Builds the parent "Fx" with 5 * 3 = 15 recorders, one for each effect and event. The child
// "HpStart", for example, gets the label "start:Hp". The closing comma is needed because the text
// goes in front of another object in the scene's list.
std::string Recorders() {
    std::string s = R"({"name": "Fx", "children": [)";
    bool first = true;
    for (const char* e : kEffects)
        for (const auto& [part, label] : {std::pair{"Start", "start:"}, {"Stay", "stay:"}, {"End", "end:"}}) {
            if (!first) s += ",";
            first = false;
            s += R"({"name": ")" + std::string(e) + part + R"(", "components": [{"type": "Recorder", "label": ")" +
                 label + e + R"("}]})";
        }
    return s + "]},";
}

// A player whose body carries the effect manager and the five effects (health and life last 1 s;
// the magnet's area has a radius of 3 and pulls at 5 units/s; the shield's a radius of 1.2). The
// magnet sits on "Default", which meets every layer, so only its own rule keeps it to the items.
class PlayerEffectsTest : public test::PlayerTest {
protected:
    // The extra objects follow the recorders in the same list, so the text passed in must end with
    // a comma unless it is empty.
    void BuildEffects(const std::string& extra = "") {
        test::PlayerSetup setup;
        setup.playerFields =
            R"(, "_playerEffectManager": {"ref": "Player/Body/Effects", "component": "PlayerEffectManager"})";
        std::string refs;
        // Gives the manager one reference per effect, such as "_effectItemsHp" to the object
        // Player/Body/Effects/Hp. The separator is written only once refs holds something, so the
        // list has no leading comma.
        for (const char* e : kEffects)
            refs += std::string(refs.empty() ? "" : ", ") + R"("_effectItems)" + e +
                    R"(": {"ref": "Player/Body/Effects/)" + e + R"(", "component": "EffectItems)" + e + R"("})";
        // Begins with a comma because it continues the body's list of children. The "Effects"
        // object itself stays active; only the effect objects below it begin switched off.
        setup.bodyChildren = R"(, {"name": "Effects", "components": [{"type": "PlayerEffectManager", )" + refs +
                             R"(}], "children": [)" + EffectObject("Hp", R"(, "_timeEffect": 1)") + "," +
                             EffectObject("Life", R"(, "_timeEffect": 1)") + "," +
                             EffectObject("Magnet", R"(, "speedMove": 5)", "Default",
                                          R"({"type": "CircleCollider2D", "radius": 3, "isTrigger": true})") +
                             "," + EffectObject("Power", "") + "," +
                             EffectObject("Shield", "", "Shield",
                                          R"({"type": "CircleCollider2D", "radius": 1.2, "isTrigger": true})") +
                             "]}";
        setup.extraObjects = Recorders() + extra;
        Build(setup);
    }

    // Needs BuildEffects first, since the manager and the effect it returns are dereferenced at
    // once.
    const game::EffectItemsBase& effect(Effect e) { return *player().playerEffectManager()->EffectOf(e); }
    bool running(Effect e) { return effect(e).IsRunning(); }
    // Physics steps, one a frame.
    void Steps(int n) { rt->FixedFrames(n); }
    // Counts steps of 0.02 s. The added half rounds to the nearest step, so a quotient just below
    // 4, as 0.08 / 0.02 may give in floats, does not lose a step in the cast.
    void Seconds(float s) { Steps(static_cast<int>(s / 0.02f + 0.5f)); }
    // The journal without the per-step "stay" notes.
    static Journal Events() {
        Journal out;
        // A stay note can come with every step, and how many there are depends on the time run.
        // Without them the journal can be compared as a short, fixed list.
        for (auto& e : Recorder::Take())
            if (e.rfind("stay:", 0) != 0) out.push_back(e);
        return out;
    }
};

// --- the player's entry points ---------------------------------------------------------------------

TEST_F(PlayerEffectsTest, HealthFromTheFloatFormIsTruncatedAndRunsTheHealthEffect) {
    BuildEffects();
    Play();
    player().TakeDamage(10);
    Recorder::Journal().clear();
    // Damage of 10 leaves 90 health. The 2.9 is cut to 2, not rounded to 3, which gives 92.
    player().EffectItems(Effect::Hp, 2.9f);
    EXPECT_EQ(player().GetHPCurrent(), 92);
    EXPECT_TRUE(running(Effect::Hp));
    EXPECT_EQ(Events(), (Journal{"start:Hp"}));
}

TEST_F(PlayerEffectsTest, HealthAtFullStartsTheEffectAndAddsNothing) {
    BuildEffects();
    Play();
    // For health the number is the amount and not a time: the effect still ends after the 1 s set
    // in its own field, and health stays at its limit of 100.
    player().EffectItems(Effect::Hp, 30);
    EXPECT_EQ(player().GetHPCurrent(), 100);
    EXPECT_TRUE(running(Effect::Hp));
    Seconds(1.1f);
    EXPECT_FALSE(running(Effect::Hp));
}

TEST_F(PlayerEffectsTest, ALifeAddsToTheLevelsLives) {
    BuildEffects();
    Play();
    std::vector<int> heard;
    // The listener is called with the current 3 lives as soon as it is added, which explains the
    // first entry. Then 1 makes 4, and 2.7, cut to 2, makes 6.
    level().AddEventUpdateLife([&](int lives) { heard.push_back(lives); });
    player().EffectItems(Effect::Life, 1);
    player().EffectItems(Effect::Life, 2.7f);
    EXPECT_EQ(level().GetLife(), 6);
    EXPECT_EQ(heard, (std::vector<int>{3, 4, 6}));
    // A second start of a running life effect changes nothing in the component.
    EXPECT_EQ(Events(), (Journal{"start:Life"}));
}

TEST_F(PlayerEffectsTest, AnIntTimeRunsAsSecondsAndEndsOnTheFirstStepPastIt) {
    BuildEffects();
    Play();
    player().EffectItems(Effect::Magnet, 3);
    EXPECT_FLOAT_EQ(effect(Effect::Magnet).timeEffect(), 3.0f);
    // 148 steps leave 0.04 s of the 3 s. Four more reach 3.04 s, just past the end.
    Seconds(2.96f);
    EXPECT_TRUE(running(Effect::Magnet));
    EXPECT_NEAR(effect(Effect::Magnet).TimeLeft(), 0.04f, 1e-3f);
    Seconds(0.08f);
    EXPECT_FALSE(running(Effect::Magnet));
    EXPECT_EQ(effect(Effect::Magnet).TimeLeft(), 0.0f);
    EXPECT_EQ(Events(), (Journal{"start:Magnet", "end:Magnet"}));
}

TEST_F(PlayerEffectsTest, TheEndingStepStillStaysAfterTheEnd) {
    BuildEffects();
    Play();
    // 0.1 s is about 5 steps, so 10 are enough to see the end. The last step notes the end first
    // and then one more stay; after that the stopped effect writes nothing.
    player().EffectItems(Effect::Shield, 0.1f);
    Recorder::Journal().clear();
    Steps(10);
    Journal j = Recorder::Take();
    // Guards the index two from the back, which would wrap around on a shorter journal.
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(j[j.size() - 2], "end:Shield");
    EXPECT_EQ(j.back(), "stay:Shield");
    EXPECT_EQ(std::count(j.begin(), j.end(), "end:Shield"), 1);
}

struct Retake {
    float second;      // length of the second start, 4 s after a first of 5 s
    float endsAfter;   // seconds after the first start
};

class EffectRetakeTest : public PlayerEffectsTest, public ::testing::WithParamInterface<Retake> {};

// The clock keeps running from the first start. A second start of 10 s after 4 s therefore leaves
// 6 s to go, not 10, and one of 5 s leaves a single second.
TEST_P(EffectRetakeTest, ANewTimeReplacesTheLengthButNotTheClock) {
    BuildEffects();
    Play();
    player().EffectItems(Effect::Magnet, 5.0f);
    Seconds(4.0f);
    player().EffectItems(Effect::Magnet, GetParam().second);
    // Stops 0.06 s before the expected end; the next 0.1 s then crosses it. For the 10 s case that
    // means checks at 9.94 s and 10.04 s after the first start.
    Seconds(GetParam().endsAfter - 4.0f - 0.06f);
    EXPECT_TRUE(running(Effect::Magnet));
    Seconds(0.1f);
    EXPECT_FALSE(running(Effect::Magnet));
    EXPECT_EQ(Events(), (Journal{"start:Magnet", "end:Magnet"}));
}

INSTANTIATE_TEST_SUITE_P(Magnet, EffectRetakeTest, ::testing::Values(Retake{5.0f, 5.0f}, Retake{10.0f, 10.0f}));

TEST_F(PlayerEffectsTest, PowerMakesThePlayerInvulnerableForItsTimeAndARespawnAsLong) {
    BuildEffects();
    Play();
    player().EffectItems(Effect::Power, 6.0f);
    // Invulnerability shows as a change of the body's collision layer, which must go back once the
    // effect is over.
    EXPECT_EQ(bodyObject().layer(), LayerIgnorePlayer());
    Seconds(5.9f);
    EXPECT_EQ(bodyObject().layer(), LayerIgnorePlayer());
    EXPECT_TRUE(running(Effect::Power));
    Seconds(0.2f);
    EXPECT_EQ(bodyObject().layer(), LayerPlayer());
    EXPECT_FALSE(running(Effect::Power));
    // The length of the last power effect is kept, so a respawn after it protects for 6 s too.
    player().ResetLife();
    EXPECT_FLOAT_EQ(player().undyingLength(), 6.0f);
}

TEST_F(PlayerEffectsTest, NoClockRunsOutsidePlay) {
    BuildEffects();
    SetStatus(GameStatus::Pause);
    player().EffectItems(Effect::Power, 1.0f);
    player().EffectItems(Effect::Shield, 1.0f);
    EXPECT_TRUE(running(Effect::Shield));  // bought in the shop: it starts at once
    // Three seconds of steps are three times the length of both effects, yet the pause must leave
    // the full second on the clock.
    Seconds(3.0f);
    EXPECT_TRUE(running(Effect::Shield));
    EXPECT_TRUE(running(Effect::Power));
    EXPECT_FLOAT_EQ(effect(Effect::Shield).TimeLeft(), 1.0f);
    SetStatus(GameStatus::Playing);
    Seconds(1.1f);
    EXPECT_FALSE(running(Effect::Shield));
    EXPECT_FALSE(running(Effect::Power));
}

TEST_F(PlayerEffectsTest, AnEffectOutsideTheEnumerationIsIgnored) {
    BuildEffects();
    Play();
    // One call passes an int and the other a float, so both forms of EffectItems are tried, with a
    // value above and one below the valid range.
    player().EffectItems(static_cast<Effect>(9), 5);
    player().EffectItems(static_cast<Effect>(-1), 5.0f);
    for (Effect e : {Effect::Hp, Effect::Life, Effect::Magnet, Effect::Shield, Effect::Power}) EXPECT_FALSE(running(e));
    EXPECT_EQ(level().GetLife(), 3);
}

TEST_F(PlayerEffectsTest, ResetStopsEveryEffect) {
    BuildEffects();
    Play();
    for (Effect e : {Effect::Hp, Effect::Life, Effect::Magnet, Effect::Shield, Effect::Power})
        player().EffectItems(e, 5);
    Recorder::Journal().clear();
    player().playerEffectManager()->Reset();
    for (Effect e : {Effect::Hp, Effect::Life, Effect::Magnet, Effect::Shield, Effect::Power}) EXPECT_FALSE(running(e));
    // The ends come in this fixed order although the shield was started before the power.
    EXPECT_EQ(Events(), (Journal{"end:Hp", "end:Life", "end:Magnet", "end:Power", "end:Shield"}));
}

// --- the magnet and the shield in the world -------------------------------------------------------

TEST_F(PlayerEffectsTest, TheMagnetPullsOnlyItemsAndNeverPastThePlayer) {
    BuildEffects(R"({"name": "Coin", "layer": "Items", "position": [4, 1], "components": [
                      {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}]},
                    {"name": "Crate", "layer": "Default", "position": [2, 3], "components": [
                      {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}]},
                    {"name": "Far", "layer": "Items", "position": [7, 1], "components": [
                      {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}]},)");
    Play();
    player().EffectItems(Effect::Magnet, 10.0f);
    // 5 units a second over 0.02 s is 0.1 a step, so ten pulls bring the coin from x = 4 to 3. The
    // crate is also in reach but on another layer, and the far item lies 5 units away, beyond the
    // radius of 3.
    Steps(11);  // the contact begins on the first step, then 10 steps of pull at 0.1 a step
    EXPECT_NEAR(Find("Coin")->transform().position().x, 3.0f, 0.02f);
    EXPECT_EQ(Find("Coin")->transform().position().z, 0.0f);
    EXPECT_FLOAT_EQ(Find("Crate")->transform().position().y, 3.0f);
    EXPECT_FLOAT_EQ(Find("Far")->transform().position().x, 7.0f);
    // Forty steps could cover 4 units while only 1 is left, so the coin would overshoot if the
    // pull were not stopped at the player.
    Steps(40);
    EXPECT_NEAR(Find("Coin")->transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(Find("Coin")->transform().position().y, 1.0f, 1e-4f);
}

TEST_F(PlayerEffectsTest, TheShieldStrikesTheFirstDamageableThingAndIsSpent) {
    BuildEffects(R"({"name": "Wasp", "layer": "IgnoreEnemy", "position": [3, 1], "components": [
                      {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}, {"type": "DamageProbe"}]},
                    {"name": "Rock", "layer": "Enemy", "position": [1, 1], "components": [
                      {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}]},
                    {"name": "Later", "layer": "Enemy", "position": [6, 1], "components": [
                      {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}, {"type": "DamageProbe"}]},)");
    Play();
    player().EffectItems(Effect::Shield, 10.0f);
    Recorder::Journal().clear();
    // The shield covers x from 0.8 to 3.2 and so touches both the rock, up to 1.3, and the wasp,
    // from 2.7.
    Steps(2);
    // The rock has nothing to hurt: the shield ignored it. The invulnerable wasp is struck.
    EXPECT_EQ(Find("Wasp")->GetComponent<test::DamageProbe>()->hits, (std::vector<int>{1000}));
    EXPECT_FALSE(running(Effect::Shield));
    EXPECT_EQ(Events(), (Journal{"end:Shield"}));
    // Moves the body right onto the last enemy, where a shield still working would strike at once.
    PlaceBody({6.0f, 1.0f});
    Steps(3);
    EXPECT_TRUE(Find("Later")->GetComponent<test::DamageProbe>()->hits.empty());
}

TEST_F(PlayerEffectsTest, TheShieldLeavesThePlayerAndThingsThatCannotBeHurtAlone) {
    BuildEffects(R"({"name": "Post", "layer": "Enemy", "position": [3, 1], "components": [
                      {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}]},)");
    Play();
    player().EffectItems(Effect::Shield, 10.0f);
    // The shield's circle also encloses the player's own body, so full health shows that it spares
    // its wearer.
    Steps(5);
    EXPECT_TRUE(running(Effect::Shield));
    EXPECT_EQ(player().GetHPCurrent(), 100);
}

}  // namespace
