/*
 * Checks what all enemies share, using a plain EnemyManager without movement: health and its
 * events, timed invulnerability, reset, hiding and the death effect. Build() writes the controller
 * and effect files, then a scene whose enemy reports hits and death to Recorders, so a test can
 * compare the journal with the calls it made. Invulnerability is seen through the object's layer,
 * which changes when it starts and returns when a physics step finds the time exceeded.
 * Recorder::Take() hands over what was noted so far.
 */
#include "engine/anim/Animator.h"
#include "game/enemies/EnemyManager.h"
#include "game_enemies/EnemyFixture.h"

using game::EnemyManager;
using game::EnemyStatus;
using game::GameStatus;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace {

// Action 1 moves the animator off its default state, so a rebind shows.
const char* kController = R"({
  "parameters": [{"name": "Action", "type": "float", "default": 0}],
  "defaultState": "idle",
  "states": [{"name": "idle"}, {"name": "move"}],
  "transitions": [{"from": "Any State", "to": "move", "conditions": [{"parameter": "Action", "mode": "Greater", "value": 0.5}]}]
})";

// noteEnable makes the Recorder note "on:poof" when a copy appears, so the journal shows how many
// copies were made.
const char* kEffect = R"({"root": {"name": "Poof", "components": [
  {"type": "TimeEffectEnemyDie", "_timeEffect": 0.5}, {"type": "Recorder", "label": "poof", "noteEnable": true}]}})";

class EnemyManagerTest : public test::EnemyTest {
protected:
    // fixedStep can be changed for tests that need exact time sums. The hit event is wired to
    // NoteInt, which notes the damage too, as in "hit:29"; the death event carries no number.
    void Build(int hp = 30, float fixedStep = 0.02f) {
        assets.Write("anim/enemy.json", kController);
        assets.Write("prefabs/poof.json", kEffect);
        test::EnemyTest::Build(R"({"name": "Enemy", "layer": "Enemy", "position": [3, 2], "components": [
          {"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/enemy.json"},
          {"type": "EnemyManager", "Hp": )" + std::to_string(hp) + R"(,
           "TakeDamageEvent": [{"target": "Events/Hit", "component": "Recorder", "method": "NoteInt"}],
           "DieEvent": [{"target": "Events/Die", "component": "Recorder", "method": "Note"}]}]},
          {"name": "Events", "children": [
            {"name": "Hit", "components": [{"type": "Recorder", "label": "hit"}]},
            {"name": "Die", "components": [{"type": "Recorder", "label": "die"}]}]},)",
                               {100.0f, 100.0f}, fixedStep);
    }
    EnemyManager& enemy() { return Get<EnemyManager>("Enemy"); }
    int layer() { return Find("Enemy")->layer(); }
    static int Enemy() { return game::LayerManager::layerEnemy; }
    static int Ignore() { return game::LayerManager::layerIgnoreEnemy; }
};

// --- health ------------------------------------------------------------------------------------

TEST_F(EnemyManagerTest, StartsWithFullHealthAndIdle) {
    Build(30);
    EXPECT_EQ(enemy().hpCurrent(), 30);
    EXPECT_EQ(enemy().enemyStatus, EnemyStatus::Idle);
    EXPECT_EQ(layer(), Enemy());
}

struct HitCase {
    const char* name;
    std::vector<int> hits;
    int hpLeft;
    EnemyStatus status;
    // The journal expected after all the hits, in order.
    Journal heard;
};

class EnemyHitTest : public EnemyManagerTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EnemyHitTest, HealthAndEvents) {
    Build(30);
    // Every hit is sent even after a death, so a case can show that a dead enemy ignores the rest.
    for (int h : GetParam().hits) enemy().TakeDamage(h);
    EXPECT_EQ(enemy().hpCurrent(), GetParam().hpLeft);
    EXPECT_EQ(enemy().enemyStatus, GetParam().status);
    EXPECT_EQ(Recorder::Take(), GetParam().heard);
}

// The killing hit raises only the death event: 10 then 20 gives "hit:10", "die". Health stops at
// zero below but has no upper limit: a hit of -10 lifts 30 to 40, and 35 then leaves 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyHitTest,
    ::testing::Values(HitCase{"LeavesOne", {29}, 1, EnemyStatus::Idle, {"hit:29"}},
                      HitCase{"ExactlyKills", {10, 20}, 0, EnemyStatus::Die, {"hit:10", "die"}},
                      HitCase{"OverkillStopsAtZero", {1000}, 0, EnemyStatus::Die, {"die"}},
                      HitCase{"DeadHearsNothing", {30, 5, 1000}, 0, EnemyStatus::Die, {"die"}},
                      HitCase{"NegativeHeals", {-10, 35}, 5, EnemyStatus::Idle, {"hit:-10", "hit:35"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(EnemyManagerTest, HitsCountOutsidePlayAndDuringInvulnerability) {
    Build(30);
    SetStatus(GameStatus::Pause);
    // Invulnerability works through the layer, which keeps contacts away; a direct TakeDamage()
    // call still takes 10 from 30.
    enemy().StartEnemyUndying(3.0f);
    enemy().TakeDamage(10);
    EXPECT_EQ(enemy().hpCurrent(), 20);
    EXPECT_EQ(Recorder::Take(), (Journal{"hit:10"}));
}

// --- invulnerability ---------------------------------------------------------------------------

TEST_F(EnemyManagerTest, InvulnerabilityMovesTheEnemyToIgnoreEnemyUntilItEnds) {
    Build(30, 0.125f);  // a step that adds up exactly
    enemy().StartEnemyUndying(0.5f);
    EXPECT_EQ(layer(), Ignore());
    EXPECT_TRUE(enemy().isUndyingNow());
    Steps(4);  // 0.5 s elapsed: not strictly more
    EXPECT_EQ(layer(), Ignore());
    Steps(1);
    EXPECT_EQ(layer(), Enemy());
    EXPECT_FALSE(enemy().isUndyingNow());
}

TEST_F(EnemyManagerTest, AShorterInvulnerabilityKeepsTheRunningOne) {
    Build();
    enemy().StartEnemyUndying(4.0f);
    Steps(StepsFor(1.0f));  // 3 s left
    // 2 s is less than the running 4 s, so the call changes neither length nor clock. The end
    // still comes 4 s after the first call, one step later because the elapsed time must be
    // strictly greater.
    enemy().StartEnemyUndying(2.0f);
    EXPECT_EQ(enemy().undyingLength(), 4.0f);
    Steps(StepsFor(3.0f));
    EXPECT_EQ(layer(), Ignore());
    Steps(1);
    EXPECT_EQ(layer(), Enemy());
}

TEST_F(EnemyManagerTest, ALongerInvulnerabilityRestarts) {
    Build();
    enemy().StartEnemyUndying(4.0f);
    Steps(StepsFor(1.0f));
    // 5 s is more than the running 4 s, so the clock starts again from zero and the second already
    // spent does not count.
    enemy().StartEnemyUndying(5.0f);
    Steps(StepsFor(5.0f));
    EXPECT_EQ(layer(), Ignore());
    Steps(1);
    EXPECT_EQ(layer(), Enemy());
}

TEST_F(EnemyManagerTest, AfterAnInvulnerabilityEndsAShorterOneRunsAsLongAsTheLast) {
    Build();
    enemy().StartEnemyUndying(5.0f);
    Steps(StepsFor(5.0f) + 1);
    ASSERT_EQ(layer(), Enemy());
    // The length of 5 s is kept after it has run out, and a shorter request does not replace it.
    // Asking for 2 s therefore starts another 5 s: still on at 4 s, off one step past 5 s.
    enemy().StartEnemyUndying(2.0f);
    Steps(StepsFor(4.0f));
    EXPECT_EQ(layer(), Ignore());
    Steps(StepsFor(1.0f) + 1);
    EXPECT_EQ(layer(), Enemy());
}

TEST_F(EnemyManagerTest, TheTimerStandsStillOutsidePlay) {
    Build();
    enemy().StartEnemyUndying(0.1f);
    for (GameStatus s : {GameStatus::Pause, GameStatus::Result, GameStatus::MenuLevel}) {
        SetStatus(s);
        // 20 steps are 0.4 s, four times the whole duration, so a timer running in any of these
        // statuses would have ended it.
        Steps(20);
        EXPECT_EQ(layer(), Ignore());
    }
    SetStatus(GameStatus::Playing);
    // Five steps make just 0.1 s, which may not count as more; the sixth passes it clearly.
    Steps(6);
    EXPECT_EQ(layer(), Enemy());
}

// --- reset, hide, death effect -----------------------------------------------------------------

TEST_F(EnemyManagerTest, ResetRestoresHealthEndsInvulnerabilityAndRewindsTheAnimator) {
    Build(30);
    auto& animator = Get<engine::Animator>("Enemy");
    animator.SetFloat("Action", 1.0f);
    // A frame of zero length lets the animator take the transition without moving the clock.
    rt->Frames(1, 0.0f);
    ASSERT_TRUE(animator.IsInState("move"));
    enemy().TakeDamage(30);
    // Started on a dead enemy, so that one reset has both the health and a running invulnerability
    // to undo.
    enemy().StartEnemyUndying(5.0f);
    enemy().ResetObject();
    EXPECT_EQ(enemy().hpCurrent(), 30);
    EXPECT_EQ(layer(), Enemy());
    EXPECT_FALSE(enemy().isUndyingNow());
    EXPECT_TRUE(animator.IsInState("idle"));
    // The base leaves the status to the kinds.
    EXPECT_EQ(enemy().enemyStatus, EnemyStatus::Die);
}

TEST_F(EnemyManagerTest, AHiddenEnemyComesBackOnReset) {
    Build();
    // The base hides by deactivating the whole object, so ResetObject() must work on an inactive
    // enemy and switch it on again.
    enemy().HideObject();
    EXPECT_FALSE(Find("Enemy")->activeSelf());
    enemy().ResetObject();
    EXPECT_TRUE(Find("Enemy")->activeSelf());
}

TEST_F(EnemyManagerTest, TheDeathEffectAppearsWhereTheEnemyIsAndRemovesItselfInFrameTime) {
    Build();
    std::string error;
    auto* poof = (*rt)->assets().Load<engine::Prefab>("prefabs/poof.json", error);
    ASSERT_NE(poof, nullptr);
    enemy().EffectEnemyDie(poof);
    // A null effect is allowed and creates nothing, which is why the journal below holds a single
    // "on:poof".
    enemy().EffectEnemyDie(nullptr);
    engine::GameObject* copy = test::FindAnywhere(**rt, "Poof");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Recorder::Take(), (Journal{"on:poof"}));
    EXPECT_EQ(copy->transform().position().x, 3.0f);
    EXPECT_EQ(copy->transform().position().y, 2.0f);
    // The copy is a root and not the enemy's child, so hiding the enemy does not hide its effect.
    EXPECT_EQ(copy->Parent(), nullptr);
    // Paused: scaled time stands still and so does the effect.
    engine::Time::SetTimeScale(0.0f);
    rt->Frames(60);
    EXPECT_NE(test::FindAnywhere(**rt, "Poof"), nullptr);
    // The time scale is global, so it must go back to 1 before the effect can run out and before
    // other tests use the clock.
    engine::Time::SetTimeScale(1.0f);
    rt->Frames(29);  // just under its 0.5 s
    EXPECT_NE(test::FindAnywhere(**rt, "Poof"), nullptr);
    // 32 frames in all pass the 0.5 s that 29 did not reach; the 60 paused ones add nothing.
    rt->Frames(3);
    EXPECT_EQ(test::FindAnywhere(**rt, "Poof"), nullptr);
}

}  // namespace
